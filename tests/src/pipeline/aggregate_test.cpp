// Equipment context and equipment status against the fixture plant.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/Aggregate.h"
#include "pipeline/DataCache.h"
#include "log/PrintLog.h"
#include "storage/WorkPostgreSQL.h"
#include "support/plant_fixture.h"

namespace {

class AggregateContext : public PlantTest {
protected:
    std::unique_ptr<Aggregate> aggregate_of(long source) {
        return std::make_unique<Aggregate>(storage.get(), source, &log, "2026-03-05 07:04:09", &cache);
    }

    DataCache cache;
};

const control_point* find_point(const Aggregate& aggregate, int id) {
    for (const auto& p : aggregate.control_points)
        if (p.id == id) return &p;
    return nullptr;
}

std::vector<int> sorted(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(AggregateContext, ControlPointsWithChannelsMotorAndBearings) {
    const auto aggregate = aggregate_of(1001);
    EXPECT_FALSE(aggregate->no_channels);
    EXPECT_EQ(aggregate->id, 100);
    EXPECT_EQ(aggregate->name, "Pump 1");
    EXPECT_EQ(aggregate->type_aggregate_id, 3);
    EXPECT_EQ(aggregate->type_equipment_id, 1);
    EXPECT_EQ(aggregate->status_type, 1);
    EXPECT_EQ(aggregate->rul_days, 30);
    EXPECT_EQ(aggregate->trend_start, "2026-01-01 00:00:00");
    EXPECT_EQ(aggregate->organization_alias, "org_a");
    EXPECT_EQ(aggregate->date, "2026-03-05 07:04:09");
    EXPECT_EQ(aggregate->channels.size(), 4u);  // the inactive link stays listed
    EXPECT_EQ(aggregate->control_point_kz, (std::map<int, float>{{201, 1.0f}, {202, 1.0f}, {203, 0.5f}}));

    ASSERT_EQ(aggregate->control_points.size(), 2u);
    const control_point* drive = find_point(*aggregate, 201);
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(sorted(drive->channel_ids), (std::vector<int>{301, 302}));
    EXPECT_EQ(drive->motor_id, 401);
    EXPECT_EQ(sorted(drive->bearing_ids), (std::vector<int>{501, 502}));
    const control_point* other = find_point(*aggregate, 202);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->channel_ids, std::vector<int>{303});  // 304's link is inactive
    EXPECT_EQ(other->motor_id, 0);
    EXPECT_TRUE(other->bearing_ids.empty());
}

TEST_F(AggregateContext, EquipmentWithoutMotorLinks) {
    for (const int type : {8, 11}) {
        database.exec("UPDATE aggregate SET type_equipment_id = " + std::to_string(type));
        const auto aggregate = aggregate_of(1001);
        const control_point* drive = find_point(*aggregate, 201);
        ASSERT_NE(drive, nullptr);
        EXPECT_EQ(drive->motor_id, 0) << "type " << type;
        EXPECT_TRUE(drive->bearing_ids.empty()) << "type " << type;
    }
}

TEST_F(AggregateContext, ModuleWithoutChannelsOrActiveLinks) {
    const auto without_channels = aggregate_of(1002);
    EXPECT_TRUE(without_channels->no_channels);
    EXPECT_EQ(without_channels->id, 0);

    const auto inactive = aggregate_of(1003);
    EXPECT_FALSE(inactive->no_channels);
    EXPECT_EQ(inactive->id, 0);
    EXPECT_TRUE(inactive->control_points.empty());
    EXPECT_TRUE(inactive->control_point_kz.empty());
}

TEST_F(AggregateContext, WritesTheEquipmentStatus) {
    auto aggregate = aggregate_of(1001);
    aggregate->status = 2.25;
    aggregate->writeStatus();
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
    DataCache cache;
    Aggregate aggregate(storage.get(), 1001, &log, "2026-03-05 07:04:09", &cache);

    aggregate.calculateStatus();

    EXPECT_DOUBLE_EQ(aggregate.status, c.mean);
    EXPECT_DOUBLE_EQ(aggregate.status_max, c.maximum);
    const auto rows = database.exec(
        "SELECT type_message_id, control_point_id, additional_info, source, status, organization_alias "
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

INSTANTIATE_TEST_SUITE_P(
    Thresholds, EquipmentStatus,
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
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

}  // namespace
