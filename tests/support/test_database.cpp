#include "support/test_database.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string read_schema(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read schema file " + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string server_text(const std::string& database) {
    if (std::getenv("PGHOST") == nullptr) {
        throw std::runtime_error("no test PostgreSQL server: run the tests through scripts/with_test_db.sh");
    }
    return "dbname=" + database;
}

void run_on_server(const std::string& sql) {
    pqxx::connection admin(server_text("postgres"));
    pqxx::nontransaction tx(admin);
    tx.exec(sql);
}

std::string unique_name() {
    static std::atomic<int> counter{0};  // distinct names within one process
    return "test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

}  // namespace

TestDatabase::TestDatabase() : TestDatabase(SCHEMA_FILE) {}

TestDatabase::TestDatabase(const std::string& schema_file) {
    name_ = unique_name();
    run_on_server("DROP DATABASE IF EXISTS " + name_);
    run_on_server("CREATE DATABASE " + name_);
    if (schema_file.empty()) return;
    pqxx::connection conn(connection_text());
    pqxx::work tx(conn);
    tx.exec(read_schema(schema_file));
    tx.commit();
}

TestDatabase::TestDatabase(TestDatabase& original) : name_(unique_name()) {
    original.connection_.reset();
    run_on_server("DROP DATABASE IF EXISTS " + name_);
    // Copying the files is several times faster than through the WAL.
    run_on_server("CREATE DATABASE " + name_ + " TEMPLATE " + original.name_ + " STRATEGY FILE_COPY");
}

TestDatabase::~TestDatabase() {
    try {
        connection_.reset();
        run_on_server("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (...) {
        // The server is removed with its cluster at the end of the run.
    }
}

std::string TestDatabase::connection_text() const { return server_text(name_); }

pqxx::connection& TestDatabase::connection() {
    if (!connection_) connection_ = std::make_unique<pqxx::connection>(connection_text());
    return *connection_;
}

pqxx::result TestDatabase::exec(const std::string& sql) {
    pqxx::work tx(connection());
    pqxx::result r = tx.exec(sql);
    tx.commit();
    return r;
}
