#include "numeric/vibration_parameters/defect_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using namespace numeric::coder;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Limits 2.38/4.5/11.2 mm/s: W = 1.575, A = 3.92 mm/s.
constexpr double kLimits[3] = {2.38, 4.5, 11.2};
constexpr double W = 0.35 * 4.5;
constexpr double A = 0.35 * 11.2;

using Fired = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // (code, level)

Fired fired_of(const defect_status_T& status) {
    Fired out;
    for (int k = 0; k < 10 && status[k] != 0; ++k) out.push_back({status[k], status[k + 10]});
    return out;
}

DefectAmplitudes flat(double one_x, double rest) {
    DefectAmplitudes h{};
    for (int k = 0; k < 10; ++k) h.a[k] = h.b[k] = k == 0 ? one_x : rest;
    return h;
}

TEST(DefectRules, RulesOnAmplitudes) {
    struct Case {
        const char* what;
        DefectAmplitudes h;
        Fired expected;
    };
    std::vector<Case> cases;
    cases.push_back({"quiet", flat(1.0, 0.1), {}});
    {
        DefectAmplitudes h = flat(1.0, 0.1);
        h.a[0] = 0.7;
        cases.push_back({"ratio exactly 0.7", h, {{1, 1}}});
        h.a[0] = 1.2;
        cases.push_back({"ratio exactly 1.2", h, {{1, 1}}});
        h.a[0] = 1.19;
        cases.push_back({"ratio 1.19", h, {}});
        h.a[0] = 0.0;
        h.b[0] = 0.0;
        cases.push_back({"both 1x zero", h, {}});
    }
    {
        DefectAmplitudes h = flat(1.0, 0.1);
        for (int k = 1; k < 7; ++k) h.a[k] = A;  // six harmonics exactly at A count for cA2
        cases.push_back({"six at A", h, {{2, 2}}});
        h = flat(1.0, 0.1);
        for (int k = 1; k < 10; ++k) h.a[k] = W;  // exactly W counts for nothing
        cases.push_back({"nine at W", h, {}});
        h = flat(1.0, 0.1);
        h.a[1] = A;
        h.a[2] = W + 0.01;  // gate through cA = 2; 2x exactly at A is only a warning
        cases.push_back({"2x at A", h, {{3, 1}}});
        h = flat(1.0, 0.1);
        h.a[1] = h.b[1] = 100.0;  // only the 2x line high: the gate stays shut
        cases.push_back({"only 2x", h, {}});
        h = flat(1.0, 0.1);
        for (int k = 1; k < 7; ++k) h.b[k] = 4.0;
        cases.push_back({"six high on b", h, {{2, 2}}});
    }
    {
        DefectAmplitudes h = flat(1.0, 0.1);
        h.supplyB = 4.0;
        cases.push_back({"supply alarm", h, {{5, 2}}});
        h.supplyB = 2.0;
        cases.push_back({"supply warning", h, {{5, 1}}});
    }
    for (const Case& c : cases) {
        defect_status_T status;
        apply_defect_rules(c.h, kLimits, "frequency_fixed", true, status);
        EXPECT_EQ(fired_of(status), c.expected) << c.what;
    }
}

TEST(DefectRules, ModeAndFailedRotorSearch) {
    DefectAmplitudes h = flat(2.0, 5.0);
    h.supplyA = 10.0;
    defect_status_T status;
    EXPECT_EQ(apply_defect_rules(h, kLimits, "frequency_control", true, status), 1);
    EXPECT_EQ(fired_of(status), (Fired{{2, 2}}));
    EXPECT_EQ(apply_defect_rules(h, kLimits, "frequency_fixed ", true, status), 1);
    EXPECT_EQ(apply_defect_rules(h, kLimits, "frequency_fixed", false, status), 1);
    EXPECT_EQ(fired_of(status), (Fired{{5, 2}}));
}

Fired run_rules(const array<double, 2>& a, const array<double, 2>& b, double f, std::string_view mode, double* count,
                numeric::Mains mains = numeric::Mains::hz50) {
    defect_status_T status;
    deffect_module_zt_430_3(a, b, b, f, 1.0 / 2000.0, 4000, kLimits, mode, status, count, mains);
    return fired_of(status);
}

std::vector<std::pair<double, double>> harmonics(double f, double one_x, int from, int to, double level) {
    std::vector<std::pair<double, double>> lines{{f, one_x}};
    for (int h = from; h <= to; ++h) lines.push_back({h * f, level});
    return lines;
}

// Velocity rows in g·s holding cosines given in mm/s, 2000 Hz, 4000 samples.
array<double, 2> velocity(const std::vector<std::pair<double, double>>& lines) {
    array<double, 2> x;
    x.set_size(1, 4000);
    for (int k = 0; k < 4000; ++k) {
        double v = 0.0;
        for (const auto& [frequency, mm_per_s] : lines) v += mm_per_s * std::cos(2.0 * kPi * frequency * k / 2000.0);
        x[k] = v / 9800.0;
    }
    return x;
}

TEST(DefectRules, HarmonicSeriesMeasuredOnTheVelocity) {
    const double f = 25.5;
    double count = 0.0;
    const array<double, 2> base = velocity({{f, 1.0}});
    EXPECT_EQ(run_rules(velocity({{f, 1.5}}), base, f, "frequency_fixed", &count), (Fired{{1, 1}}));
    EXPECT_EQ(count, 2.0);
    const array<double, 2> nine = velocity(harmonics(f, 1.0, 2, 10, 2.0));
    EXPECT_EQ(run_rules(nine, nine, f, "frequency_fixed", &count), (Fired{{2, 1}}));
    EXPECT_EQ(run_rules(base, velocity(harmonics(f, 1.0, 2, 7, 4.0)), f, "frequency_fixed", &count), (Fired{{2, 2}}));
    const array<double, 2> second = velocity({{f, 1.0}, {2 * f, 5.0}});
    EXPECT_EQ(run_rules(second, second, f, "frequency_fixed", &count), Fired{});
    const array<double, 2> third = velocity({{f, 1.0}, {2 * f, 5.0}, {3 * f, 2.0}});
    EXPECT_EQ(run_rules(third, third, f, "frequency_fixed", &count), (Fired{{3, 2}}));
    const array<double, 2> supply = velocity({{f, 1.0}, {100.0, 4.0}});
    EXPECT_EQ(run_rules(supply, supply, f, "frequency_fixed", &count), (Fired{{5, 2}}));
    EXPECT_EQ(run_rules(supply, supply, f, "frequency_control", &count), Fired{});
    EXPECT_EQ(count, 1.0);

    std::vector<std::pair<double, double>> all = harmonics(f, 1.5, 2, 10, 2.0);
    all.push_back({100.0, 4.0});
    EXPECT_EQ(run_rules(velocity(all), nine, f, "frequency_fixed", &count), (Fired{{1, 1}, {2, 1}, {5, 2}}));
    EXPECT_EQ(count, 4.0);
    EXPECT_EQ(run_rules(nine, velocity({{f, 3.0}}), 0.0, "frequency_control", &count), Fired{});
}

// On 60 Hz mains the rules read the second supply line at 120 Hz: a line
// there fires code 5, one at 100 Hz does not; the supply line itself (60 Hz)
// takes no part, as the 50 Hz line does not on 50 Hz mains.
TEST(DefectRules, SupplyLineOnSixtyHertzMains) {
    const double f = 29.4;
    constexpr auto kSixty = numeric::Mains::hz60;
    double count = 0.0;
    const array<double, 2> second = velocity({{f, 1.0}, {120.0, 4.0}});
    EXPECT_EQ(run_rules(second, second, f, "frequency_fixed", &count, kSixty), (Fired{{5, 2}}));
    const array<double, 2> warning = velocity({{f, 1.0}, {120.0, 2.0}});
    EXPECT_EQ(run_rules(warning, warning, f, "frequency_fixed", &count, kSixty), (Fired{{5, 1}}));
    EXPECT_EQ(run_rules(second, second, f, "frequency_fixed", &count), Fired{});
    const array<double, 2> hundred = velocity({{f, 1.0}, {100.0, 4.0}});
    EXPECT_EQ(run_rules(hundred, hundred, f, "frequency_fixed", &count, kSixty), Fired{});
    const array<double, 2> first = velocity({{f, 1.0}, {60.0, 20.0}});
    EXPECT_EQ(run_rules(first, first, f, "frequency_fixed", &count, kSixty), Fired{});
    EXPECT_EQ(run_rules(second, second, f, "frequency_control", &count, kSixty), Fired{});
}

TEST(RotorDisagreement, ThreeAndTwoEstimates) {
    EXPECT_EQ(error_froot_fun_430_3(50.0, 50.2, 50.1), 0.0);
    EXPECT_EQ(error_froot_fun_430_3(50.0, 50.3, kNaN), 1.0);
    EXPECT_EQ(error_froot_fun_430_3(kNaN, kNaN, kNaN), 0.0);
    EXPECT_EQ(error_froot_fun_430_3(0.0, 0.0, 0.0), 0.0);
    EXPECT_EQ(error_froot_fun_430_3(25.0, 0.0, 25.0), 1.0);
    EXPECT_EQ(error_froot_fun_430_2(50.0, 50.4), 0.0);
    EXPECT_EQ(error_froot_fun_430_2(50.0, 50.6), 1.0);
    EXPECT_EQ(error_froot_fun_430_2(kNaN, 50.0), 0.0);
    EXPECT_EQ(error_froot_fun_430_2(50.6, 50.0), 1.0);
}

}  // namespace
