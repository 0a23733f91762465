// One test database per suite with a storage object connected to it. Every
// test starts from empty tables; the storage's log goes to a file of its own
// that the test can read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "log/PrintLog.h"
#include "support/temp_files.h"
#include "support/test_database.h"
#include "support/test_storage.h"

class StorageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db_ = std::make_unique<TestDatabase>();
        log_path_ = (std::filesystem::temp_directory_path() / (db_->name() + "_storage.log")).string();
        log_ = std::make_unique<PrintLog>(false, true, log_path_);
        storage_ = std::make_unique<TestStorage>("", db_->name(), "", "", log_.get());
    }
    static void TearDownTestSuite() {
        storage_.reset();
        log_.reset();
        std::remove(log_path_.c_str());
        db_.reset();
    }

    void SetUp() override {
        db_->exec("DO $$ DECLARE t text; BEGIN FOR t IN SELECT tablename FROM pg_tables WHERE "
                  "schemaname = 'public' LOOP EXECUTE format('TRUNCATE %I CASCADE', t); END LOOP; END $$");
        std::remove(log_path_.c_str());
    }

    // What the storage has logged since the test began.
    static std::string logged() { return read_file(log_path_); }

    // The rows of a query on the test's own connection.
    static pqxx::result rows(const std::string& sql) { return db_->exec(sql); }
    // The single value of a query as text ("" for NULL).
    static std::string value(const std::string& sql) {
        pqxx::result r = db_->exec(sql);
        return r.empty() ? "<no row>" : r[0][0].c_str();
    }

    static std::unique_ptr<TestDatabase> db_;
    static std::unique_ptr<PrintLog> log_;
    static std::unique_ptr<TestStorage> storage_;
    static std::string log_path_;
};

inline std::unique_ptr<TestDatabase> StorageTest::db_;
inline std::unique_ptr<PrintLog> StorageTest::log_;
inline std::unique_ptr<TestStorage> StorageTest::storage_;
inline std::string StorageTest::log_path_;
