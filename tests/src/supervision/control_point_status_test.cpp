// Control-point statuses of a packet's results against a real database.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "supervision/control_point_status.h"
#include "telemetry_plant.h"

namespace {

const std::string kSettings =
    R"({"corridorActive": [{"codeMessage": "502", "recommendations": [3, 1, 2]},
                           {"codeMessage": "501"}, {"codeMessage": "503"}]})";

visualization measured(int id, const std::string& name, double value) {
    visualization v = TelemetryPlant::view(id, name, 4, 6, true, kSettings);
    v.type_param = 1;
    v.green = 2;
    v.kz = 1;
    v.latest_raw_value = value;
    return v;
}

calc_result resultOf(std::vector<std::string> names, uint32_t status_calc = 0) {
    calc_result r;
    r.param_info_id = TelemetryPlant::kPacketId;
    r.source = TelemetryPlant::kSource;
    r.channel = 90;
    r.control_point = 100;
    r.status_calc = status_calc;
    for (const std::string& name : names) {
        result_param p;
        p.name_param = name;
        r.params.push_back(p);
    }
    return r;
}

const std::vector<visualization> kViews = {measured(211, "VEL", 4.5), measured(212, "ACC", 7), measured(213, "DSP", 1)};

TEST(ControlPointStatus, StoresTheStatusAndNotifiesOrangeAndRedValues) {
    TelemetryPlant plant;
    DataParsing& parsing = plant.packet("");
    std::vector<calc_result> results = {resultOf({"VEL"}, 1), resultOf({"VEL", "ACC", "DSP"}), resultOf({"VEL"}, 0)};
    results[2].control_point = 0;  // results without a control point get no status
    computeStatus(parsing, results, plant.storage, plant.storage, plant.log, kViews);

    // Orange 3, red 4 and green 1 with KZ 1: mean 8/3, largest 4.
    EXPECT_NEAR(plant.db.exec("SELECT status FROM control_point WHERE id = 100")[0][0].as<double>(), 8.0 / 3.0, 1e-6);
    EXPECT_EQ(plant.count("SELECT status_max FROM control_point WHERE id = 100"), 4);
    EXPECT_EQ(plant.count("SELECT COUNT(*) FROM control_point WHERE id = 100 AND "
                          "status_at = (SELECT receipt_date FROM param_info WHERE id = 10)"),
              1);

    EXPECT_EQ(plant.text("SELECT string_agg(visualization_id || ':' || message_code || ':' || "
                         "type_message_id || ':' || COALESCE(recommendation_id::text, ''), ' ' "
                         "ORDER BY visualization_id, message_code) FROM notification"),
              "211:501:2: 211:502:2:1 212:501:3: 212:502:3:2");
    EXPECT_EQ(plant.count("SELECT COUNT(*) FROM notification WHERE NOT (status = 0 AND "
                          "source = 9001 AND channel_id = 90 AND control_point_id = 100 AND "
                          "diagnostic_mode AND organization_alias = 'org1' AND "
                          "additional_info IS NULL)"),
              0);
}

TEST(ControlPointStatus, OnlyTheLastResultOfAControlPointCounts) {
    TelemetryPlant plant;
    DataParsing& parsing = plant.packet("");
    computeStatus(parsing, {resultOf({"VEL", "ACC"}), resultOf({"VEL"}, 1)}, plant.storage, plant.storage, plant.log,
                  kViews);
    EXPECT_EQ(plant.count("SELECT COUNT(*) FROM control_point WHERE status IS NOT NULL"), 0);
    EXPECT_EQ(plant.count("SELECT COUNT(*) FROM notification"), 0);
}

TEST(ControlPointStatus, ControlPointWithoutVisualizationsGetsNoStatus) {
    TelemetryPlant plant;
    DataParsing& parsing = plant.packet("");
    std::vector<visualization> other_channel = kViews;
    for (visualization& v : other_channel) v.channel_id = 91;
    computeStatus(parsing, {resultOf({"VEL"})}, plant.storage, plant.storage, plant.log, other_channel);
    EXPECT_EQ(plant.count("SELECT COUNT(*) FROM control_point WHERE status IS NOT NULL"), 0);
    EXPECT_EQ(plant.count("SELECT COUNT(*) FROM notification"), 0);
}

}  // namespace
