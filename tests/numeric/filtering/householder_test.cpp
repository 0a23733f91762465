/*
 * Checks the norm routine xnrm2 and the Householder helpers xzlarfg and xzlarf against hand-worked
 * cases. storage packs a vector into an n x 1 two-dimensional array, so the strided xnrm2 form and
 * the reflector routines can read it by flat index. The column form of xnrm2 takes a
 * one-dimensional array instead. Each test builds fresh inputs, calls one routine, and compares
 * the results exactly or within a relative tolerance scaled by the expected value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace {

using numeric::coder::array;
namespace blas = numeric::coder::internal::blas;
namespace reflapack = numeric::coder::internal::reflapack;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds an n x 1 array whose flat elements are the given values in order; an empty vector gives a
// 0 x 1 array.
array<double, 2> storage(const std::vector<double>& values) {
    array<double, 2> a;
    a.set_size(static_cast<int>(values.size()), 1);
    for (std::size_t k = 0; k < values.size(); ++k) a[static_cast<int>(k)] = values[k];
    return a;
}

TEST(Xnrm2, ScaledNormAndItsNonFiniteRules) {
    struct Case {
        std::vector<double> x;
        double norm;
    };
    const Case cases[] = {
        {{3, 4}, 5.0},     {{-2}, 2.0},          {{}, 0.0},
        {{0, 0, 0}, 0.0},  {{1, kNaN}, kNaN},    {{kNaN, 1}, kNaN},
        {{kInf, 1}, kInf}, {{kInf, kInf}, kNaN}, {{1e-300, 1e-300}, 1.4142135623730951e-300},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.x.size());
        // An empty case still gets one stored element, 9.0, so the strided call has storage to
        // point at; n = 0 must keep it from being read, since the expected norm is 0.
        const array<double, 2> a = storage(c.x.empty() ? std::vector<double>{9.0} : c.x);
        const double strided = blas::xnrm2(n, a, 1);
        array<double, 1> column;
        // The column is also sized at least 1, but only the first n entries are filled.
        column.set_size(std::max(n, 1));
        for (int k = 0; k < n; ++k) column[k] = c.x[k];
        const double columnwise = blas::xnrm2(n, column);
        // The table expects {inf, 1} to give inf but {inf, inf} to give NaN, so NaN, infinite and
        // finite results are each checked their own way; NaN never equals itself, so isnan is
        // used.
        if (std::isnan(c.norm)) {
            EXPECT_TRUE(std::isnan(strided));
            EXPECT_TRUE(std::isnan(columnwise));
        } else if (std::isinf(c.norm)) {
            EXPECT_EQ(strided, c.norm);
            EXPECT_EQ(columnwise, c.norm);
        } else {
            // The tolerance is relative, so a zero norm must come out exactly 0. The 1e-300 case
            // only passes if the squares are scaled first, because 1e-600 underflows a double. The
            // column form must then match the strided form bit for bit.
            EXPECT_NEAR(strided, c.norm, 1e-15 * c.norm);
            EXPECT_EQ(columnwise, strided);
        }
    }
    const array<double, 1> one = [] {
        array<double, 1> a;
        a.set_size(1);
        a[0] = 4.0;
        return a;
    }();
    // A negative count gives 0. In the next check, starting at position 2 of {100, 3, 4} reads (3,
    // 4), so the norm is 5.
    EXPECT_EQ(blas::xnrm2(-3, one), 0.0);
    // The strided form starts at a 1-based storage position.
    EXPECT_EQ(blas::xnrm2(2, storage({100, 3, 4}), 2), 5.0);
}

// xzlarfg returns tau, overwrites alpha with beta and scales the entry into v. For (3, 4): the
// norm is 5, beta = -5 (opposite sign to alpha), tau = (beta - alpha) / beta = 1.6, and v = 4 /
// (alpha - beta) = 0.5. Flipping alpha to -3 flips beta and v.
TEST(Xzlarfg, MapsOntoTheFirstAxis) {
    struct Case {
        double alpha;
        double entry;
        double tau;
        double beta;
        double v;
    };
    const double s = std::sqrt(2.0);
    const Case cases[] = {
        {3, 4, 1.6, -5, 0.5},
        {-3, 4, 1.6, 5, -0.5},
        {1, 1, 1 + 1 / s, -s, 1 / (1 + s)},
        {1e-300, 1e-300, 1 + 1 / s, -s * 1e-300, 1 / (1 + s)},  // rescaled once
    };
    for (const Case& c : cases) {
        array<double, 2> x = storage({c.entry});
        double alpha = c.alpha;
        // The count includes alpha, so 2 means one entry is read from x, starting at its first
        // 1-based position.
        const double tau = reflapack::xzlarfg(2, &alpha, x, 1);
        EXPECT_NEAR(tau, c.tau, 4e-16 * c.tau);
        EXPECT_NEAR(alpha, c.beta, 4e-16 * std::fabs(c.beta));
        EXPECT_NEAR(x[0], c.v, 4e-16 * std::fabs(c.v));
    }
}

// Zero entries below alpha, including -0.0, give tau 0, the identity reflector; alpha stays as it
// was and signbit shows the -0.0 is left as stored. With a count of 1, x is not read at all.
TEST(Xzlarfg, NothingBelowAlphaGivesTheIdentity) {
    for (double start_alpha : {2.5, -2.5}) {
        array<double, 2> x = storage({0.0, -0.0});
        double alpha = start_alpha;
        EXPECT_EQ(reflapack::xzlarfg(3, &alpha, x, 1), 0.0);
        EXPECT_EQ(alpha, start_alpha);
        EXPECT_EQ(x[0], 0.0);
        EXPECT_TRUE(std::signbit(x[1]));
    }
    array<double, 2> x = storage({5.0});
    double alpha = 1.0;
    EXPECT_EQ(reflapack::xzlarfg(1, &alpha, x, 1), 0.0);
    EXPECT_EQ(x[0], 5.0);
}

TEST(Xzlarf, AppliesTheReflectorToTheRowsOfItsNonZeroEntries) {
    // 3 x 2 storage: column 0 is v = (1, 1, 0), column 1 is c = (1, 2, 3).
    // H c = c - tau v (v'c) with tau = 1: (1, 2, 3) - (3, 3, 0).
    array<double, 2> C;
    C.set_size(3, 2);
    const double values[6] = {1, 1, 0, 1, 2, 3};
    for (int k = 0; k < 6; ++k) C[k] = values[k];
    double work[1];
    // Arguments as used here: 3 rows, 1 column, v from element 1, tau, then C from element 4
    // (column 1) with leading dimension 3. The third row keeps its 3 because v is zero there.
    reflapack::xzlarf(3, 1, 1, 1.0, C, 4, 3, work);
    EXPECT_EQ(C(0, 1), -2.0);
    EXPECT_EQ(C(1, 1), -1.0);
    EXPECT_EQ(C(2, 1), 3.0);
    // tau = 0 must leave C as it was.
    reflapack::xzlarf(3, 1, 1, 0.0, C, 4, 3, work);
    EXPECT_EQ(C(0, 1), -2.0);
}

}  // namespace
