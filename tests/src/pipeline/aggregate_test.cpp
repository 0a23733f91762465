// Equipment context against the fixture plant.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "log/PrintLog.h"
#include "pipeline/equipment_readers.h"
#include "storage/WorkPostgreSQL.h"
#include "support/plant_fixture.h"

namespace {

class AggregateContext : public PlantTest {
protected:
    std::unique_ptr<Aggregate> aggregate_of(long source) {
        return std::make_unique<Aggregate>(read_aggregate(*storage, log, source, "2026-03-05 07:04:09"));
    }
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

}  // namespace
