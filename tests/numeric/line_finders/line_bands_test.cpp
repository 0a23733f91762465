#include <gtest/gtest.h>

#include "numeric/numeric.h"

using numeric::coder::zoom_dft_point_count;
using numeric::coder::internal::harmonic_band;
using numeric::coder::internal::LineBand;
using numeric::coder::internal::oil_whirl_band;
using numeric::coder::internal::rotor_line_band;
using numeric::coder::internal::supply_line_band;
using numeric::coder::internal::zt410_rotor_line_band;

namespace {

std::int32_t points(const LineBand& band) { return zoom_dft_point_count(band.lo, band.step, band.hi); }

}  // namespace

// Every rotor-line, harmonic and zt410 band holds 201 points for the rotor
// frequencies 0.00 ... 61.00 Hz; so do both supply bands.
TEST(LineBands, RotorAndSupplyBandsHold201Points) {
    for (int k = 0; k <= 6100; ++k) {
        const double f = k / 100.0;
        for (int h = 1; h <= 3; ++h) ASSERT_EQ(points(rotor_line_band(h, f)), 201) << f << " " << h;
        for (int h = 1; h <= 10; ++h) ASSERT_EQ(points(harmonic_band(h, f)), 201) << f << " " << h;
        ASSERT_EQ(points(zt410_rotor_line_band(f)), 201) << f;
    }
    EXPECT_EQ(points(supply_line_band(1, numeric::Mains::hz50)), 201);
    EXPECT_EQ(points(supply_line_band(2, numeric::Mains::hz50)), 201);
}

// On 60 Hz mains the supply bands sit at 60 and 120 Hz, 60/50 as wide on the
// same steps: 241 points each.
TEST(LineBands, SupplyBandsOnSixtyHertzMains) {
    const LineBand first = supply_line_band(1, numeric::Mains::hz60);
    const LineBand second = supply_line_band(2, numeric::Mains::hz60);
    EXPECT_EQ(first.lo, 59.76);
    EXPECT_EQ(first.step, 0.002);
    EXPECT_EQ(first.hi, 60.24);
    EXPECT_EQ(second.lo, 119.52);
    EXPECT_EQ(second.step, 0.004);
    EXPECT_EQ(second.hi, 120.48);
    EXPECT_EQ(points(first), 241);
    EXPECT_EQ(points(second), 241);
}

// The oil band grows with the rotor frequency (about 8 f + 1 points), with no
// upper bound on its size; a negative f leaves it empty.
TEST(LineBands, OilWhirlBandCounts) {
    const struct {
        double f;
        std::int32_t points;
    } cases[] = {{50.0, 401}, {25.0, 201}, {5.0, 41}, {0.0, 1}, {366.0, 2929}, {400.0, 3201}, {-1.0, 0}};
    for (const auto& c : cases) EXPECT_EQ(points(oil_whirl_band(c.f)), c.points) << c.f;
}
