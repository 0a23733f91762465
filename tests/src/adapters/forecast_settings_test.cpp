// The forecast settings as an adapter hands them on with its result: where
// they are found, what counts as none, and when the drive's speed counts as
// given.
#include "adapters/remaining_life_settings.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/adapter_frame.h"
#include "types/DataParsing.h"

namespace {

module_param parameter(const std::string& name, float value) {
    module_param p;
    p.name = name;
    p.value = value;
    p.type_module = 12;
    return p;
}

TEST(ForecastSettings, FromThePacketSettingsBeforeTheModuleParameters) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<param_setting> packet;
        std::vector<module_param> module;
        ForecastSettings expected;
    };
    const Case cases[] = {
        {"none", {}, {}, {0.0, 0.0, 0.0, false}},
        {"module parameters",
         {},
         {parameter("rul_method", 2), parameter("rul_typical_days", 365), parameter("rul_service_days", 40),
          parameter("shaft_hz", 25)},
         {2.0, 365.0, 40.0, true}},
        {"the packet's first",
         {{"rul_method", 1, ""}, {"rul_typical_days", 200, "vibro_x"}},
         {parameter("rul_method", 2), parameter("rul_typical_days", 365)},
         {1.0, 200.0, 0.0, false}},
        {"days that are no days", {{"rul_typical_days", -5, ""}, {"rul_service_days", inf, ""}}, {}, {0, 0, 0, false}},
        {"a speed range", {{"shaft_min_hz", 10, ""}, {"shaft_max_hz", 50, ""}}, {}, {0, 0, 0, true}},
        {"a range of one speed", {{"shaft_min_hz", 25, ""}, {"shaft_max_hz", 25, ""}}, {}, {0, 0, 0, true}},
        {"an upside-down range", {{"shaft_min_hz", 50, ""}, {"shaft_max_hz", 10, ""}}, {}, {0, 0, 0, false}},
        {"half a range", {{"shaft_min_hz", 10, ""}}, {}, {0, 0, 0, false}},
        {"a negative speed", {{"shaft_hz", -25, ""}}, {}, {0, 0, 0, false}},
        {"speeds that are not finite",
         {{"shaft_hz", inf, ""}, {"shaft_min_hz", 10, ""}, {"shaft_max_hz", inf, ""}},
         {},
         {0, 0, 0, false}},
        {"the life forecast's spread and quantile",
         {{"rul_weibull_shape", 2.5, ""}, {"rul_quantile", 0.25, ""}},
         {},
         {0, 0, 0, false, 2.5, 0.25}},
        {"a shape and quantiles that are none",
         {{"rul_weibull_shape", -1, ""}, {"rul_quantile", 1, ""}},
         {},
         {0, 0, 0, false, 0, 0}},
        {"a quantile above 1", {{"rul_quantile", 1.5, ""}}, {}, {0, 0, 0, false, 0, 0}},
    };
    for (const Case& c : cases) {
        DataParsing packet;
        packet.packet.settings = c.packet;
        packet.module_params = c.module;
        EXPECT_EQ(adapters::forecast_settings(packet), c.expected) << c.name;
    }
}

TEST(ForecastSettings, HandedOnWithEachResult) {
    DataParsing packet;
    packet.module_params = {parameter("rul_method", 2), parameter("shaft_hz", 30)};
    AdapterRun run(packet);
    append_result(run, new_result(packet, ControlPointView{}, 0));
    const AdapterOutput output = run.finish(true);
    EXPECT_EQ(output.forecast.method, 2.0);
    EXPECT_TRUE(output.forecast.speed_given);
}

}  // namespace
