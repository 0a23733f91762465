// Colour rules and the control-point mean, without a database.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "supervision/Status.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ColourCase {
    const char* rule;
    float value;
    float green, yellow, orange, zero;
    int expected;
};

int apply(const ColourCase& c) {
    const std::string rule = c.rule;
    if (rule == "normal") return Status::color(c.value, c.green, c.yellow, c.orange);
    if (rule == "inverse") return Status::color_invers(c.value, c.green, c.yellow, c.orange);
    return Status::color_corridor(c.value, c.green, c.yellow, c.orange, c.zero);
}

TEST(StatusColour, RulesColourValuesAgainstTheirThresholds) {
    const ColourCase cases[] = {
        // High values bad: each threshold is the upper end of its colour.
        {"normal", 1.0f, 2, 4, 6, 0, 1},
        {"normal", 2.0f, 2, 4, 6, 0, 1},
        {"normal", 2.1f, 2, 4, 6, 0, 2},
        {"normal", 4.0f, 2, 4, 6, 0, 2},
        {"normal", 4.5f, 2, 4, 6, 0, 3},
        {"normal", 6.0f, 2, 4, 6, 0, 3},
        {"normal", 7.0f, 2, 4, 6, 0, 4},
        {"normal", kNaN, 2, 4, 6, 0, 4},
        // Low values bad: each threshold is the lower end of its colour.
        {"inverse", 7.0f, 6, 4, 2, 0, 1},
        {"inverse", 6.0f, 6, 4, 2, 0, 1},
        {"inverse", 5.0f, 6, 4, 2, 0, 2},
        {"inverse", 3.0f, 6, 4, 2, 0, 3},
        {"inverse", 2.0f, 6, 4, 2, 0, 3},
        {"inverse", 1.0f, 6, 4, 2, 0, 4},
        {"inverse", kNaN, 6, 4, 2, 0, 4},
        // Corridor around 50: green 45..55, yellow 40..60, orange 35..65.
        {"corridor", 55.0f, 10, 20, 30, 50, 1},
        {"corridor", 45.0f, 10, 20, 30, 50, 1},
        {"corridor", 58.0f, 10, 20, 30, 50, 2},
        {"corridor", 40.0f, 10, 20, 30, 50, 2},
        {"corridor", 64.0f, 10, 20, 30, 50, 3},
        {"corridor", 35.0f, 10, 20, 30, 50, 3},
        {"corridor", 66.0f, 10, 20, 30, 50, 4},
        {"corridor", 34.9f, 10, 20, 30, 50, 4},
        {"corridor", kNaN, 10, 20, 30, 50, 4},
        // Band ends are truncated toward zero: 50 ± 7.5 gives 42..57.
        {"corridor", 42.2f, 15, 20, 30, 50, 1},
        {"corridor", 57.2f, 15, 20, 30, 50, 2},
        // A centre of 0 makes every band the single point 0.
        {"corridor", 0.0f, 10, 20, 30, 0, 1},
        {"corridor", 0.5f, 10, 20, 30, 0, 4},
        {"corridor", -1.0f, 10, 20, 30, 0, 4},
        // A negative centre gives bands around it: green -55..-45.
        {"corridor", -55.0f, 10, 20, 30, -50, 1},
        {"corridor", -45.0f, 10, 20, 30, -50, 1},
        {"corridor", -58.0f, 10, 20, 30, -50, 2},
        {"corridor", -64.0f, 10, 20, 30, -50, 3},
        {"corridor", -66.0f, 10, 20, 30, -50, 4},
        {"corridor", 50.0f, 10, 20, 30, -50, 4},
        // Band ends far beyond the 32-bit integer range: 0..4e9 is green.
        {"corridor", 3.0e9f, 100, 200, 300, 2.0e9f, 1},
        {"corridor", 5.0e9f, 100, 200, 300, 2.0e9f, 2},
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(apply(c), c.expected) << c.rule << " value " << c.value << " thresholds " << c.green << "/"
                                        << c.yellow << "/" << c.orange << " centre " << c.zero;
    }
}

// One configured value of a control point, evaluated on its latest raw value.
visualization value_of(const std::string& name, double raw, float green, float yellow, float orange, float kz) {
    visualization v;
    v.name_param = name;
    v.latest_raw_value = raw;
    v.green = green;
    v.yellow = yellow;
    v.orange = orange;
    v.kz = kz;
    v.active = 1;
    v.corridor_active = true;
    return v;
}

Status evaluate(std::vector<visualization> values, int control_point = 7) {
    Status s(nullptr, 100, 1, 3, control_point, false);
    s.readData(std::move(values));
    s.calculateStatus();
    return s;
}

TEST(StatusMean, AveragesWeightedColoursAboveTheFloor) {
    struct Case {
        const char* what;
        std::vector<visualization> values;
        float status;
        float status_max;
    };
    visualization switched_off = value_of("C", 9, 2, 4, 6, 1);
    switched_off.corridor_active = false;
    visualization inactive = value_of("D", 9, 2, 4, 6, 1);
    inactive.active = 0;
    visualization corridor_at_zero = value_of("E", 1, 10, 20, 30, 1);
    corridor_at_zero.type_corridor = 2;  // centre 0: only 0 itself is green
    visualization corridor_by_centre = value_of("F", 58, 10, 20, 30, 1);
    corridor_by_centre.corridor_zero = 50;  // a centre alone selects the corridor

    const Case cases[] = {
        {"yellow and red with KZ 1, a third with KZ 0",
         {value_of("A", 3, 2, 4, 6, 1), value_of("B", 7, 2, 4, 6, 1), value_of("Z", 7, 2, 4, 6, 0)},
         3.0f,
         4.0f},
        {"all green with KZ 0.5", {value_of("A", 1, 2, 4, 6, 0.5f), value_of("B", 1, 2, 4, 6, 0.5f)}, 0.5f, 1.0f},
        {"nothing evaluated", {switched_off, inactive}, 1.0f, 1.0f},
        // 1 × 0.01f widened to double is 0.0099999998 and so not above 0.01.
        {"weighted status exactly 0.01f does not count",
         {value_of("A", 1, 2, 4, 6, 0.01f), value_of("B", 5, 2, 4, 6, 1)},
         3.0f,
         3.0f},
        {"weighted status just above 0.01 counts",
         {value_of("A", 1, 2, 4, 6, 0.02f), value_of("B", 5, 2, 4, 6, 1)},
         1.51f,
         3.0f},
        {"equal yellow and orange use the inverse scale", {value_of("A", 3, 6, 4, 4, 1)}, 4.0f, 4.0f},
        {"corridor type with centre 0", {corridor_at_zero}, 4.0f, 4.0f},
        {"corridor centre forces the corridor rule", {corridor_by_centre}, 2.0f, 2.0f},
        {"first visualization of a name wins",
         {value_of("A", 7, 2, 4, 6, 1), value_of("A", 1, 2, 4, 6, 1)},
         4.0f,
         4.0f},
    };
    for (const Case& c : cases) {
        Status s = evaluate(c.values);
        EXPECT_TRUE(s.valid) << c.what;
        EXPECT_FLOAT_EQ(s.status, c.status) << c.what;
        EXPECT_FLOAT_EQ(s.status_max, c.status_max) << c.what;
    }
}

TEST(StatusMean, EvaluatesTheMedianOnlyForAControlPoint) {
    visualization v = value_of("A", 7, 2, 4, 6, 1);  // raw value red
    v.middle = 1;
    v.latest_middle_value = 3;  // median yellow
    EXPECT_FLOAT_EQ(evaluate({v}, 7).status, 2.0f);
    EXPECT_FLOAT_EQ(evaluate({v}, 0).status, 4.0f);
    v.middle = 0;
    EXPECT_FLOAT_EQ(evaluate({v}, 7).status, 4.0f);
}

TEST(StatusMean, WithoutVisualizationsNothingIsEvaluated) {
    Status s = evaluate({});
    EXPECT_FALSE(s.valid);
    EXPECT_EQ(s.status, 0.0f);
    EXPECT_EQ(s.status_max, 1.0f);
    EXPECT_TRUE(s.data.empty());
}

TEST(StatusMean, RecordsColourAndWeightPerValue) {
    Status s = evaluate({value_of("A", 4.5, 2, 4, 6, 0.5f), value_of("B", 1, 2, 4, 6, 2)});
    EXPECT_EQ(s.data.at("A").status, 3);
    EXPECT_FLOAT_EQ(s.data.at("A").weighted, 1.5f);
    EXPECT_EQ(s.data.at("B").status, 1);
    EXPECT_FLOAT_EQ(s.data.at("B").weighted, 2.0f);
    EXPECT_FLOAT_EQ(s.status, 1.75f);
    EXPECT_FLOAT_EQ(s.status_max, 2.0f);
}

}  // namespace
