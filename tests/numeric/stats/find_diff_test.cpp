/*
 * Checks eml_find and eml_find_row, which list the one-based positions of nonzero flags. Also
 * checks the diff overloads, which return first differences of columns, single-column matrices and
 * complex columns. Results are compared element by element, and NaN is matched through isnan.
 */
#include "numeric/stats/find_diff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "arrays.h"

namespace {

using namespace stats_test;
namespace nc = numeric::coder;

TEST(Find, PositionsOfNonzeroFlags) {
    struct Case {
        std::vector<unsigned char> flags;
        std::vector<std::int32_t> expected;
    };
    // Any nonzero byte counts as set, so 2 and 255 both produce positions, and an empty input
    // gives count 0.
    const Case cases[] = {
        {std::vector<unsigned char>(19, 0), {}},
        {std::vector<unsigned char>(19, 1), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {{0, 1, 0, 0, 1, 0, 0, 0, 1}, {2, 5, 9}},
        {{0, 2, 255, 0}, {2, 3}},
        {{1}, {1}},
        {{0}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const auto n = static_cast<std::int32_t>(c.flags.size());
        // One guard entry past the buffer must stay untouched.
        std::vector<std::int32_t> out(c.flags.size() + 1, -7);
        std::int32_t count = -1;
        nc::eml_find(c.flags.data(), n, out.data(), &count);
        ASSERT_EQ(static_cast<std::int32_t>(c.expected.size()), count);
        EXPECT_EQ(c.expected, std::vector<std::int32_t>(out.begin(), out.begin() + count));
        EXPECT_EQ(-7, out.back());

        // eml_find_row reuses the same output buffer and reports its result as a 1-by-count row.
        std::int32_t size[2] = {0, 0};
        nc::eml_find_row(c.flags.data(), n, out.data(), size);
        EXPECT_EQ(1, size[0]);
        EXPECT_EQ(count, size[1]);
    }
    std::int32_t count = -1;
    // A negative count with null buffers gives count 0 without reading or writing either buffer.
    nc::eml_find(nullptr, -4, nullptr, &count);
    EXPECT_EQ(0, count);
}

TEST(Diff, FirstDifferencesOfColumnsAndMatrices) {
    struct Case {
        std::vector<double> x;
        std::vector<double> expected;
    };
    // n samples give n-1 differences, so lengths 0 and 1 give empty results, and Inf minus Inf is
    // NaN.
    const Case cases[] = {
        {{1, 4, 9, 16}, {3, 5, 7}},
        {{5}, {}},
        {{}, {}},
        {{kInf, kInf}, {kNaN}},
    };
    for (const auto& c : cases) {
        coder::array<double, 1> y;
        nc::diff(column(c.x), y);
        ASSERT_EQ(c.expected.size(), static_cast<std::size_t>(y.size(0)));
        coder::array<double, 2> matrix;
        // The same samples laid out as an n-by-1 matrix must give an (n-1)-by-1 result with the
        // same values.
        matrix.set_size(static_cast<int>(c.x.size()), 1);
        for (std::size_t k = 0; k < c.x.size(); ++k) matrix[static_cast<int>(k)] = c.x[k];
        coder::array<double, 2> ym;
        nc::diff(matrix, ym);
        ASSERT_EQ(c.expected.size(), static_cast<std::size_t>(ym.size(0)));
        EXPECT_EQ(1, ym.size(1));
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            if (std::isnan(c.expected[k])) {
                EXPECT_TRUE(std::isnan(y[static_cast<int>(k)]));
                EXPECT_TRUE(std::isnan(ym[static_cast<int>(k)]));
            } else {
                EXPECT_EQ(c.expected[k], y[static_cast<int>(k)]);
                EXPECT_EQ(c.expected[k], ym[static_cast<int>(k)]);
            }
        }
    }
    coder::array<double, 1> y;
    // A NaN sample makes both differences it takes part in NaN: 1 to NaN, and NaN to 3.
    nc::diff(column({1, kNaN, 3}), y);
    ASSERT_EQ(2, y.size(0));
    EXPECT_TRUE(std::isnan(y[0]) && std::isnan(y[1]));
}

TEST(Diff, ComplexPartsApart) {
    coder::array<creal_T, 1> x;
    x.set_size(2);
    x[0] = {1, 2};
    x[1] = {4, -1};
    coder::array<creal_T, 1> y;
    // Real and imaginary parts are differenced separately: (4-1, -1-2) gives (3, -3).
    nc::diff(x, y);
    ASSERT_EQ(1, y.size(0));
    EXPECT_EQ(3, y[0].re);
    EXPECT_EQ(-3, y[0].im);
    x.set_size(1);
    nc::diff(x, y);
    EXPECT_EQ(0, y.size(0));
}

}  // namespace
