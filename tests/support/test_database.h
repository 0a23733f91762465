// A database of its own for one test, created from db/schema.sql on the
// throwaway PostgreSQL server that scripts/with_test_db.sh starts, and
// dropped again when the test ends.
#pragma once

#include <memory>
#include <string>

#include <pqxx/pqxx>

class TestDatabase {
public:
    TestDatabase();
    // A database made by `schema_file` instead of db/schema.sql; an empty
    // database (nothing of the service) for an empty name.
    explicit TestDatabase(const std::string& schema_file);
    // A database of its own holding a copy of `original`, whose connection
    // is closed for the copy.
    explicit TestDatabase(TestDatabase& original);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return name_; }
    // libpq connection text of the test database (host, port and user come
    // from the PG* environment of the harness).
    std::string connection_text() const;
    // A connection kept open for the test's own checks.
    pqxx::connection& connection();
    // Runs SQL in a committed transaction of its own.
    pqxx::result exec(const std::string& sql);

    // Counts the advisory locks of this database that match `condition`.
    // The server keeps them per database, and tests of other databases may
    // hold the same keys meanwhile.
    static std::string advisory_lock_count(const std::string& condition) {
        return "SELECT count(*) FROM pg_locks WHERE locktype='advisory' AND "
               "database=(SELECT oid FROM pg_database WHERE datname=current_database()) AND " +
               condition;
    }

private:
    std::string name_;
    std::unique_ptr<pqxx::connection> connection_;
};
