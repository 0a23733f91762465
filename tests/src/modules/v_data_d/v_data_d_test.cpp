#include "modules/v_data_d/v_data_d.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(VDataD, PressureOfConverterCounts) {
    struct Case {
        double count;
        double pressure;
    };
    const Case cases[] = {
        {0.0, -1.25},
        {16777215.0, -1.25},  // the largest count is exactly 0 mV
        {8388607.0, 10.659998580217362},
        {8388608.0, -13.159998580217362},
        {1.0, -1.2499985802173614},
        {16777214.0, -1.2500014197826386},
    };
    for (const auto& c : cases) EXPECT_EQ(v_data_d_ns::v_data_d(c.count), c.pressure) << c.count;
}

TEST(VDataD, HalfScaleCountStoresAsTheFloatOfItsClosedForm) {
    // 600 mV: 3.97 * 600 / 1000 = 2.382 V, (2.382 - 0.5) / 0.4 = 4.705.
    const double pressure = v_data_d_ns::v_data_d(4194304.0);
    EXPECT_NEAR(pressure, 4.705, 1e-14);
    EXPECT_EQ(static_cast<float>(pressure), 4.705f);
}

TEST(VDataD, NaNCountGivesNaN) {
    EXPECT_TRUE(std::isnan(v_data_d_ns::v_data_d(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
