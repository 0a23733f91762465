// Module, motor, bearing and visualization readers against the fixture plant.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log/PrintLog.h"
#include "pipeline/equipment_readers.h"
#include "storage/WorkPostgreSQL.h"
#include "support/plant_fixture.h"

namespace {

using EntityReaders = PlantTest;

std::vector<int> ids_of(const std::vector<visualization>& rows) {
    std::vector<int> ids;
    for (const auto& v : rows) ids.push_back(v.id);
    return ids;
}

TEST_F(EntityReaders, ModuleOfASource) {
    Module module = read_module(*storage, 1001);
    EXPECT_EQ(module.id, 10);
    EXPECT_EQ(module.type_module, 1);
    EXPECT_EQ(module.revision, 2);
    EXPECT_EQ(module.gateway_id, 1);
    EXPECT_EQ(module.broadcasting_period, 10);
    EXPECT_EQ(module.config, 0x2Au);
    EXPECT_FALSE(module.multichannel);
    EXPECT_EQ(module.organization_alias, "org_a");
    EXPECT_FALSE(module.valid);  // only readData judges
    EXPECT_TRUE(module.readData());
    EXPECT_EQ(module.print(), "1001 : 1 2\n");
}

TEST_F(EntityReaders, MissingModuleIsNotValidAndNamesItsSource) {
    Module module = read_module(*storage, 9999);
    EXPECT_EQ(module.type_module, 0);
    EXPECT_EQ(module.config, 0x80000000u);
    EXPECT_FALSE(module.readData());
    EXPECT_EQ(module.message, "data of module: 9999 is incorrect\n");
}

TEST_F(EntityReaders, MotorValidity) {
    database.exec("INSERT INTO motor (id, power, speed, p2) VALUES (402, 2, 2, 1), (403, 1, 2, 1), (404, 2, 2, 0)");
    struct Case {
        int id;
        bool valid;
    };
    for (const Case c : {Case{401, true}, Case{402, true}, Case{403, false}, Case{404, false}, Case{0, false}}) {
        const DataMotor motor = read_motor(*storage, c.id);
        EXPECT_EQ(motor.valid, c.valid) << "motor " << c.id;
    }
    const DataMotor motor = read_motor(*storage, 401);
    EXPECT_EQ(motor.power, 55);
    EXPECT_EQ(motor.speed, 1480);
    EXPECT_EQ(motor.i, 100);
    EXPECT_EQ(motor.u, 380);
    EXPECT_EQ(motor.p2, 2);
    EXPECT_EQ(motor.class_vibro, 1);
    EXPECT_EQ(motor.print(), "401 55 1480\n");
}

TEST_F(EntityReaders, BearingGeometryAndValidity) {
    database.exec("INSERT INTO bearing (id, ball_diameter, count_balls, type_bearing, inner_diameter, "
                  "external_diameter, angle) VALUES (503, 12, 4, 1, 40, 90, 90), (504, 12, 5, 1, NULL, NULL, 0)");
    struct Case {
        int id;
        bool valid;
        double angle_rad;
        double pitch_diameter;
    };
    const Case cases[] = {
        {501, true, 3.14159265 * 15.0 / 180.0, 65.0},
        {502, true, 0.0, 0.0},  // type 3 needs no geometry
        {503, false, 1.570796325, 65.0},
        {504, false, 0.0, 0.0},
        {0, false, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const DataBearing bearing = read_bearing(*storage, c.id);
        EXPECT_EQ(bearing.valid, c.valid) << "bearing " << c.id;
        EXPECT_DOUBLE_EQ(bearing.angle_rad, c.angle_rad) << "bearing " << c.id;
        EXPECT_DOUBLE_EQ(bearing.pitch_diameter, c.pitch_diameter) << "bearing " << c.id;
    }
    const DataBearing bearing = read_bearing(*storage, 501);
    EXPECT_EQ(bearing.count_balls, 9);
    EXPECT_EQ(bearing.type_bearing, 1);
    EXPECT_EQ(bearing.print(), "65.000000 9 12.500000");
}

TEST_F(EntityReaders, BearingTextHoldsEveryDigitOfLargeDiameters) {
    // 2^200 is exact in a double; its 61 integer digits, twice, overflow any
    // small fixed text buffer.
    database.exec("INSERT INTO bearing (id, ball_diameter, count_balls, type_bearing, inner_diameter, "
                  "external_diameter, angle) VALUES (505, 2^200, 9, 1, 2^200, 2^200, 0)");
    const std::string digits = "1606938044258990275541962092341162602522202993782792835301376.000000";
    const DataBearing bearing = read_bearing(*storage, 505);
    EXPECT_EQ(bearing.print(), digits + " 9 " + digits);
}

TEST_F(EntityReaders, VisualizationFilters) {
    Visualization visualization = read_visualizations(*storage, 1001);
    std::vector<int> read = ids_of(visualization.visualizations);
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (std::vector<int>{601, 602, 603, 604}));  // 605 has no observed parameter

    struct Case {
        std::vector<int> types;
        int channel;
        int control_point;
        std::vector<int> expected;
    };
    const Case filtered[] = {
        {{1, 2, 3}, 301, 201, {601, 602}},  // 604 is not active
        {{2}, 303, 202, {603}},
        {{2}, 301, 201, {}},
    };
    for (const auto& c : filtered) {
        auto ids = ids_of(visualization.getData(c.types, c.channel, c.control_point));
        std::sort(ids.begin(), ids.end());  // rows of one type come in the database's order
        EXPECT_EQ(ids, c.expected);
    }
    // Grouped by the order of the types; a type listed twice comes twice.
    EXPECT_EQ(ids_of(visualization.getData({3, 2})), (std::vector<int>{604, 603}));
    EXPECT_EQ(ids_of(visualization.getData({2, 3, 2})), (std::vector<int>{603, 604, 603}));

    database.exec("DELETE FROM visualization WHERE id = 603");
    EXPECT_EQ(read_visualizations(*storage, 1001).visualizations.size(), 3u);
}

}  // namespace
