// The bearing defect codes an adapter raises from the lines' prominences.
#include "adapters/bearing_defects.h"

#include <cmath>
#include <cstdint>
#include <map>

#include <gtest/gtest.h>

namespace {

vibro_common::BearingResult with_prominences(double outer, double inner, double ftf, double bsf) {
    vibro_common::BearingResult b{};
    b.outer_ring_prominence = outer;
    b.inner_ring_prominence = inner;
    b.ftf_prominence = ftf;
    b.bsf_prominence = bsf;
    return b;
}

TEST(BearingDefects, EachLineReachingTheSettingRaisesItsCode) {
    struct Case {
        const char* what;
        double outer, inner, ftf, bsf;
        double threshold;
        std::map<int, int> codes;
    } cases[] = {
        {"none reaches it", 4.9, 2.0, 1.0, 3.0, 5.0, {}},
        {"outer ring at the setting", 5.0, 2.0, 1.0, 3.0, 5.0, {{11, 1}}},
        {"inner ring just below twice", 2.0, 9.99, 1.0, 3.0, 5.0, {{12, 1}}},
        {"inner ring at twice", 2.0, 10.0, 1.0, 3.0, 5.0, {{12, 2}}},
        {"ball and cage", 2.0, 2.0, 7.0, 30.0, 5.0, {{13, 2}, {14, 1}}},
        {"all four", 6.0, 12.0, 5.5, 100.0, 5.0, {{11, 1}, {12, 2}, {13, 2}, {14, 1}}},
        {"a NaN line raises nothing", NAN, 12.0, NAN, NAN, 5.0, {{12, 2}}},
        {"a setting just above 1", 1.2, 1.1, 2.4, 0.5, 1.1, {{11, 1}, {12, 1}, {14, 2}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adapters::bearing_defects(with_prominences(c.outer, c.inner, c.ftf, c.bsf), c.threshold), c.codes)
            << c.what;
    }
}

TEST(BearingDefects, AFamilySetAsideRaisesNoCode) {
    // Bits 0x1 outer ring, 0x2 inner ring, 0x4 ball, 0x8 cage.
    const struct {
        const char* what;
        std::uint32_t dismissed;
        std::map<int, int> codes;
    } cases[] = {
        {"none set aside", 0x0, {{11, 1}, {12, 2}, {13, 2}, {14, 1}}},
        {"the cage", 0x8, {{11, 1}, {12, 2}, {13, 2}}},
        {"the outer ring and the ball", 0x5, {{12, 2}, {14, 1}}},
        {"all four", 0xF, {}},
    };
    for (const auto& c : cases) {
        vibro_common::BearingResult b = with_prominences(6.0, 12.0, 5.5, 100.0);
        b.dismissed = c.dismissed;
        EXPECT_EQ(adapters::bearing_defects(b, 5.0), c.codes) << c.what;
    }
}

TEST(BearingDefects, NoCodesWithoutAUsableSetting) {
    const vibro_common::BearingResult strong = with_prominences(100, 100, 100, 100);
    for (const double threshold : {0.0, 1.0, 0.5, -5.0, std::nan("")}) {
        EXPECT_TRUE(adapters::bearing_defects(strong, threshold).empty()) << threshold;
    }
}

}  // namespace
