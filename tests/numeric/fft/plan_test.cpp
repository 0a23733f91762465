#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/fft/transform_pieces.h"
#include "numeric/numeric.h"

using numeric::coder::internal::bluestein_chirp;
using numeric::coder::internal::generate_twiddle_tables;
using numeric::coder::internal::get_algo_sizes;
using numeric::coder::internal::is_radix2_length;

namespace {

struct Sizes {
    int n;
    unsigned char radix2;
    int conv;
    int table;
};

std::vector<double> values(const coder::array<double, 2>& table) { return {table.begin(), table.end()}; }

// Bitwise equality, so that +0.0 and -0.0 count as different.
void expect_bits(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "entry " << i;
        EXPECT_EQ(std::signbit(actual[i]), std::signbit(expected[i])) << "sign of entry " << i;
    }
}

}  // namespace

TEST(TransformPlan, RadixTwoFlagCountsOneAsAPowerOfTwo) {
    for (int n : {1, 2, 4, 1024, 1 << 29, 1 << 30}) EXPECT_EQ(is_radix2_length(n), 1) << n;
    for (int n : {3, 6, 1000, (1 << 29) + 1, -4}) EXPECT_EQ(is_radix2_length(n), 0) << n;
}

TEST(TransformPlan, SizesOfBothPaths) {
    const Sizes cases[] = {
        {3, 0, 8, 8},
        {5, 0, 16, 16},
        {6, 0, 16, 16},
        {9, 0, 32, 32},
        {12, 0, 32, 32},
        {100, 0, 256, 256},
        {1000, 0, 2048, 2048},
        {1, 0, 1, 1},
        {0, 0, 1, 1},
        {-7, 0, 1, 1},
        {1024, 1, 1, 1024},
        {1, 1, 1, 1},
        {(1 << 29) - 1, 0, 1 << 30, 1 << 30},
        {(1 << 29) + 1, 0, 0, 0},
    };
    for (const Sizes& c : cases) {
        int conv = -1;
        int table = -1;
        get_algo_sizes(c.n, c.radix2, &conv, &table);
        EXPECT_EQ(conv, c.conv) << "n = " << c.n;
        EXPECT_EQ(table, c.table) << "n = " << c.n;
    }
}

TEST(TransformPlan, TwiddleTablesOfSmallLengthsWithTheirSignedZeros) {
    const double c8 = std::cos(1.0 * (6.283185307179586 / 8));
    ASSERT_EQ(c8, 0.7071067811865476);  // the cosine, not the sine (…475), of pi/4
    struct Case {
        int length;
        std::vector<double> cos, sin, sin_inv;
    };
    const Case cases[] = {
        {1, {1.0}, {0.0}, {0.0}},
        {2, {1.0}, {0.0}, {0.0}},
        {4, {1.0, 0.0, -1.0}, {0.0, -1.0, -0.0}, {0.0, 1.0, 0.0}},
        {8, {1.0, c8, 0.0, -c8, -1.0}, {0.0, -c8, -1.0, -c8, -0.0}, {0.0, c8, 1.0, c8, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        coder::array<double, 2> cos_table, sin_table, sin_inv;
        generate_twiddle_tables(c.length, 0, cos_table, sin_table, sin_inv);
        EXPECT_EQ(cos_table.size(0), 1);
        expect_bits(values(cos_table), c.cos);
        expect_bits(values(sin_table), c.sin);
        expect_bits(values(sin_inv), c.sin_inv);

        generate_twiddle_tables(c.length, 1, cos_table, sin_table, sin_inv);
        expect_bits(values(cos_table), c.cos);
        expect_bits(values(sin_table), c.sin);
        EXPECT_EQ(sin_inv.size(0), 1);
        EXPECT_EQ(sin_inv.size(1), 0);
    }
}

TEST(TransformPlan, SixteenPointTablesComeFromTheQuarterWave) {
    coder::array<double, 2> cos_table, sin_table, sin_inv;
    generate_twiddle_tables(16, 0, cos_table, sin_table, sin_inv);
    ASSERT_EQ(cos_table.numel(), 9);
    EXPECT_EQ(cos_table[3], 0.3826834323650898);  // sin(pi/8), not cos(3pi/8) = …984
    EXPECT_EQ(sin_table[1], -0.3826834323650898);
    EXPECT_EQ(cos_table[4], 0.0);
    EXPECT_FALSE(std::signbit(cos_table[4]));
    EXPECT_EQ(sin_table[8], 0.0);
    EXPECT_TRUE(std::signbit(sin_table[8]));
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(sin_inv[j], -sin_table[j]) << j;
    // Within one rounding of the exact values everywhere.
    const long double pi = 3.141592653589793238462643383279503L;
    for (int j = 0; j <= 8; ++j) {
        EXPECT_NEAR(cos_table[j], static_cast<double>(std::cos(pi * j / 8)), 0x1p-53) << j;
        EXPECT_NEAR(sin_table[j], static_cast<double>(-std::sin(pi * j / 8)), 0x1p-53) << j;
    }
}

TEST(TransformPlan, TablesOfAnUnusableLengthAreEmpty) {
    for (int length : {0, -8}) {
        coder::array<double, 2> cos_table, sin_table, sin_inv;
        generate_twiddle_tables(length, 0, cos_table, sin_table, sin_inv);
        EXPECT_EQ(cos_table.numel(), 0);
        EXPECT_EQ(sin_table.numel(), 0);
        EXPECT_EQ(sin_inv.numel(), 0);
    }
}

// Entry n - 1 - m (and n - 1 + m) of a chirp of half-width n holds the angle
// sign*pi*r/n with r = m^2 mod 2n, computed here directly from m.
TEST(BluesteinChirp, EntriesFollowTheSquaredIndexModuloTwiceTheWidth) {
    for (int n : {1, 3, 5, 9, 18, 500}) {
        for (bool inverse : {false, true}) {
            coder::array<creal_T, 1> chirp;
            bluestein_chirp(n, inverse, chirp);
            ASSERT_EQ(chirp.numel(), 2 * n - 1);
            for (int m = 0; m < n; ++m) {
                const long long r = (static_cast<long long>(m) * m) % (2 * n);
                const double theta = (inverse ? 3.141592653589793 : -3.141592653589793) * r / n;
                const double re = r == 0 ? 1.0 : std::cos(theta);
                const double im = r == 0 ? (m == 0 ? 0.0 : -0.0) : -std::sin(theta);
                for (int index : {n - 1 - m, n - 1 + m}) {
                    EXPECT_EQ(chirp[index].re, re) << "n " << n << " m " << m;
                    EXPECT_EQ(chirp[index].im, im) << "n " << n << " m " << m;
                    EXPECT_EQ(std::signbit(chirp[index].im), std::signbit(im)) << "n " << n << " m " << m;
                }
            }
        }
    }
}

TEST(BluesteinChirp, WorkedIndicesOfWidthFiveAndEighteen) {
    coder::array<creal_T, 1> chirp;
    bluestein_chirp(5, false, chirp);
    const int r_of_distance[] = {0, 1, 4, 9, 6};
    for (int m = 1; m < 5; ++m) {
        EXPECT_EQ(chirp[4 - m].re, std::cos(-3.141592653589793 * r_of_distance[m] / 5)) << m;
    }
    bluestein_chirp(18, true, chirp);
    EXPECT_EQ(chirp[17].re, 1.0);
    EXPECT_FALSE(std::signbit(chirp[17].im));
    EXPECT_EQ(chirp[11].re, 1.0);  // distance 6: 36 mod 36 = 0
    EXPECT_EQ(chirp[11].im, 0.0);
    EXPECT_TRUE(std::signbit(chirp[11].im));
}
