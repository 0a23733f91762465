// The equipment status from the stored statuses of its control points,
// against the fixture plant.
#include "supervision/equipment_status.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "pipeline/equipment_readers.h"
#include "support/plant_fixture.h"

namespace {

using EquipmentStatusHistory = PlantTest;

TEST_F(EquipmentStatusHistory, WritesTheEquipmentStatus) {
    Aggregate aggregate = read_aggregate(*storage, log, 1001, "2026-03-05 07:04:09");
    aggregate.status = 2.25;
    writeStatus(aggregate, *storage, log);
    const auto rows = database.exec("SELECT aggregate_id, status, calculated_at FROM status_aggregate");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].as<int>(), 100);
    EXPECT_EQ(rows[0][1].as<double>(), 2.25);
    EXPECT_EQ(rows[0][2].as<std::string>(), "2026-03-05 07:04:09");
}

// Stored statuses of control points 201, 202 and 203 with their KZ.
struct StatusCase {
    const char* what;
    float status[3];
    float kz[3];
    int status_type;
    double mean;
    double maximum;
    int message_type;  // of notification "30"; 0 for none
    int max_point;     // control point named by the notification
};

class EquipmentStatus : public PlantTest, public testing::WithParamInterface<StatusCase> {};

TEST_P(EquipmentStatus, MeanMaximumAndNotification) {
    const StatusCase& c = GetParam();
    for (int k = 0; k < 3; ++k)
        database.exec("UPDATE control_point SET status = " + std::to_string(c.status[k]) +
                      ", significance_coefficient = " + std::to_string(c.kz[k]) +
                      " WHERE id = " + std::to_string(201 + k));
    database.exec("UPDATE aggregate SET status_type = " + std::to_string(c.status_type));
    Aggregate aggregate = read_aggregate(*storage, log, 1001, "2026-03-05 07:04:09");

    calculateStatus(aggregate, *storage, *storage);

    EXPECT_DOUBLE_EQ(aggregate.status, c.mean);
    EXPECT_DOUBLE_EQ(aggregate.status_max, c.maximum);
    const auto rows =
        database.exec("SELECT type_message_id, control_point_id, additional_info, source, status, organization_alias "
                      "FROM notification WHERE message_code = '30'");
    if (c.message_type == 0) {
        EXPECT_EQ(rows.size(), 0u);
        return;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].as<int>(), c.message_type);
    if (c.max_point == 0)
        EXPECT_TRUE(rows[0][1].is_null());
    else
        EXPECT_EQ(rows[0][1].as<int>(), c.max_point);
    EXPECT_EQ(rows[0][2].as<std::string>(), "Pump 1");
    EXPECT_TRUE(rows[0][3].is_null());
    EXPECT_EQ(rows[0][4].as<int>(), 0);
    EXPECT_EQ(rows[0][5].as<std::string>(), "org_a");
}

INSTANTIATE_TEST_SUITE_P(Thresholds, EquipmentStatus,
                         testing::Values(
                             // Weighted 1, 2, 2: the mean 5/3 is yellow; the later equal maximum does not replace 202.
                             StatusCase{"mean", {1, 2, 4}, {1, 1, 0.5f}, 1, 5.0 / 3.0, 2.0, 2, 202},
                             StatusCase{"judged on the maximum", {1, 2, 4}, {1, 1, 0.5f}, 2, 5.0 / 3.0, 2.0, 2, 202},
                             StatusCase{"maximum red, mean green", {1, 1, 3}, {1, 1, 1}, 2, 5.0 / 3.0, 3.0, 3, 203},
                             // 0.005 does not count in the mean, but 0.005 x 100 = 0.5 stays below the floor of 1.0.
                             StatusCase{"tiny status", {0.005f, 1, 0}, {100, 1, 1}, 1, 1.0, 1.0, 0, 0},
                             StatusCase{"nothing stored", {0, 0, 0}, {1, 1, 1}, 1, 1.0, 1.0, 0, 0},
                             StatusCase{"exactly 2.5", {2.5f, 2.5f, 0}, {1, 1, 1}, 1, 2.5, 2.5, 3, 201},
                             StatusCase{"exactly 1.5", {1.5f, 1.5f, 0}, {1, 1, 1}, 1, 1.5, 1.5, 2, 201},
                             StatusCase{"just below 1.5", {1.25f, 1.5f, 0}, {1, 1, 1}, 1, 1.375, 1.5, 0, 0}),
                         [](const testing::TestParamInfo<StatusCase>& info) {
                             std::string name = info.param.what;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

}  // namespace
