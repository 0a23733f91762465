#include "storage/result_temp_lock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "PrintLog.h"
#include "storage/WorkPostgreSQL.h"
#include "support/test_database.h"

TEST(ResultTempLock, KeepsTheScratchTableToOneSessionAtATime)
{
    using namespace std::chrono_literals;
    TestDatabase db;
    PrintLog log(false, false, "");
    WorkPostgreSQL first("", db.name(), "", "", &log);
    WorkPostgreSQL second("", db.name(), "", "", &log);

    std::atomic<bool> second_has_it{false};
    std::thread other;
    {
        ResultTempLock held(&first);
        other = std::thread([&] {
            ResultTempLock waiting(&second);
            second_has_it = true;
        });
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(second_has_it.load());
        // The same session may take it again while it holds it.
        ResultTempLock nested(&first);
    }
    other.join();
    EXPECT_TRUE(second_has_it.load());
    EXPECT_EQ(db.exec(TestDatabase::advisory_lock_count("classid=7302"))[0][0].as<int>(), 0);
}

TEST(ResultTempLock, LostConnectionReleasesIt)
{
    TestDatabase db;
    PrintLog log(false, false, "");
    WorkPostgreSQL storage("", db.name(), "", "", &log, std::chrono::milliseconds(20));
    {
        ResultTempLock held(&storage);
        db.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname=current_database() "
                "AND pid<>pg_backend_pid()");
        // Ending the guard on a lost connection raises nothing.
    }
    storage.openConnect();
    ResultTempLock again(&storage);
    SUCCEED();
}
