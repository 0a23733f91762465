// A role of the test's own on the throwaway server, dropped again when the
// test ends (declare it before the databases it is granted privileges in,
// so that they are dropped first).
#pragma once

#include <unistd.h>

#include <stdexcept>
#include <string>

#include <pqxx/pqxx>

class TestRole {
public:
    explicit TestRole(const std::string& prefix = "calc_role") : name_(prefix + "_" + std::to_string(getpid())) {
        run_on_server("DROP ROLE IF EXISTS " + name_);
    }
    ~TestRole() {
        try {
            run_on_server("DROP ROLE IF EXISTS " + name_);
        } catch (const std::exception&) {
            // A role left behind harms no other test: the names are the test's own.
        }
    }
    TestRole(const TestRole&) = delete;
    TestRole& operator=(const TestRole&) = delete;
    const std::string& name() const { return name_; }

private:
    static void run_on_server(const std::string& sql) {
        pqxx::connection admin("dbname=postgres");
        pqxx::nontransaction(admin).exec(sql);
    }

    std::string name_;
};
