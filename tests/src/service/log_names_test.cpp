#include "service/log_names.h"

#include <gtest/gtest.h>

TEST(LogNames, InstanceLogs) {
    EXPECT_EQ(main_log_name("plant", 3, "2026-3-5-7-4-9"), "plant_c3_2026-3-5-7-4-9.log");
    EXPECT_EQ(error_log_name("plant", 3, "2026-3-5-7-4-9"), "plant_c3_2026-3-5-7-4-9_error.log");
    EXPECT_EQ(main_log_name("", -1, "2026-3-5-7-4-9"), "_c4294967295_2026-3-5-7-4-9.log");
}

TEST(LogNames, WorkerLog) {
    EXPECT_EQ(worker_log_name("plant", "2026-03-05 07:04:09.5", "2026-03-06 08:00:00", "2026-3-6-9-1-2"),
              "plant_2026-03-05-07-04-09.5_2026-03-06-08-00-00_2026-3-6-9-1-2.log");
}

TEST(LogNames, OutsideTextsCannotLeaveTheWorkingDirectory) {
    EXPECT_EQ(main_log_name("../../etc/x y", 1, "2026-1-1-0-0-0"), "....etcx-y_c1_2026-1-1-0-0-0.log");
    EXPECT_EQ(worker_log_name("a/b", "2026-01-01 00:00:00+03", "x\ny", "t"), "ab_2026-01-01-00-00-0003_xy_t.log");
}
