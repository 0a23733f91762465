/*
 * Checks the scalar helpers hypot, atan2, power and remainder on special values. Also covers
 * complex division, truncating 32-bit division, the bsxfun product and subtraction forms, times
 * and bsearchni. Floating results are compared bit for bit through expect_same, which matches NaN
 * with NaN and checks the sign of zero. Each table-driven test traces the operands of any case
 * that fails.
 */
#include "numeric/stats/math_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "arrays.h"

namespace {

using namespace stats_test;
using numeric::div_s32;
using numeric::rt_atan2d_snf;
using numeric::rt_hypotd_snf;
using numeric::rt_powd_snf;
using numeric::rt_remd_snf;

// The double nearest pi, used to build expected angles.
constexpr double kPi = 3.141592653589793;

// Both operands of a two-argument function and the exact result it must return.
struct BinaryCase {
    double a;
    double b;
    double expected;
};

// Compares to the last bit, NaN with NaN, and the sign of zeros.
void expect_same(double expected, double actual) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        EXPECT_EQ(expected, actual);
        EXPECT_EQ(std::signbit(expected), std::signbit(actual)) << actual;
    }
}

TEST(Hypot, SpecialValues) {
    // A NaN operand gives NaN even when the other operand is infinite. Squaring 1e200 would
    // overflow, yet the result must be exactly 1e200 times the double nearest sqrt(2). Signed
    // zeros give +0.0.
    const BinaryCase cases[] = {
        {3, 4, 5},          {-3, 4, 5},         {1e200, 1e200, 1.4142135623730951 * 1e200},
        {kInf, 1, kInf},    {kInf, kInf, kInf}, {kNaN, kInf, kNaN},
        {kInf, kNaN, kNaN}, {0.0, 0.0, 0.0},    {-0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        expect_same(c.expected, rt_hypotd_snf(c.a, c.b));
    }
}

TEST(Atan2, SpecialValues) {
    // Operands are (y, x). Zero inputs in any sign combination give +0.0. Two infinities give the
    // angle of their signs, so (+Inf, -Inf) gives atan2(1, -1), three quarters of pi. A NaN
    // operand gives NaN.
    const BinaryCase cases[] = {
        {1, 0, 1.5707963267948966},
        {-1, -0.0, -1.5707963267948966},
        {0, -1, kPi},
        {-0.0, -0.0, 0.0},
        {0.0, -0.0, 0.0},
        {-0.0, 0.0, 0.0},
        {kInf, -kInf, std::atan2(1.0, -1.0)},  // the angle of the signs
        {-kInf, kInf, std::atan2(-1.0, 1.0)},
        {kInf, 5, kPi / 2},
        {kNaN, 1, kNaN},
        {1, kNaN, kNaN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        expect_same(c.expected, rt_atan2d_snf(c.a, c.b));
    }
}

TEST(Power, SpecialValues) {
    // Any NaN operand gives NaN, even with exponent 0, and 0^0 and Inf^-0 give 1. An infinite
    // exponent compares |a| with 1: 2^-Inf is 0, 0.5^-Inf is Inf and (-1)^Inf is 1. A negative
    // base with a non-integer exponent is NaN, while -0.0^0.5 keeps its sign and gives -0.0.
    const BinaryCase cases[] = {
        {kNaN, 0, kNaN},       {1, kNaN, kNaN},    {5, 0, 1},          {0, 0, 1},
        {kInf, -0.0, 1},       {0.0, -1, kInf},    {-0.0, -1, -kInf},  {-1, kInf, 1},
        {2, -kInf, 0.0},       {2, kInf, kInf},    {0.5, -kInf, kInf}, {0.5, kInf, 0.0},
        {-8, 1.0 / 3.0, kNaN}, {-kInf, 0.5, kNaN}, {-2, 3, -8},        {-0.0, 0.5, -0.0},
        {4, 0.5, 2},           {3, 2, 9},          {2, -1, 0.5},       {7, 1, 7},
        {2, 10, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " ^ " << c.b);
        expect_same(c.expected, rt_powd_snf(c.a, c.b));
    }
}

TEST(Remainder, SpecialValues) {
    // The result keeps the sign of the dividend. A zero divisor, an infinite dividend or a NaN
    // operand gives NaN, and an infinite divisor returns the dividend unchanged. When a/b is close
    // enough to an integer, the result is a zero signed like a, so -0.3 rem 0.1 gives -0.0.
    // Otherwise the result matches fmod.
    const BinaryCase cases[] = {
        {5, 3, 2},         {-5, 3, -2},
        {5, 0, kNaN},      {5, kInf, 5},
        {kInf, 3, kNaN},   {kNaN, 3, kNaN},
        {5, kNaN, kNaN},   {0.3, 0.1, 0.0},  // 0.3 / 0.1 is within the tolerance of 3
        {-0.3, 0.1, -0.0}, {1.0, 0.3, std::fmod(1.0, 0.3)},
        {6, 2.0, 0.0},     {7, 2.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " rem " << c.b);
        expect_same(c.expected, rt_remd_snf(c.a, c.b));
    }
    // fmod alone would leave almost the whole divisor.
    EXPECT_GT(std::fmod(0.3, 0.1), 0.09);
}

// Quotients chosen exact in binary, so the closed form (a * conj(b)) / |b|^2
// is the result to the last bit: each branch of the method, parts of b of
// equal magnitude, and parts near 2^+-1000 whose squares a naive |b|^2 would
// overflow or flush to zero.
TEST(ComplexDivide, ExactQuotientsOnEveryBranch) {
    // Scaling dividend and divisor by the same power of two leaves the quotient unchanged, so the
    // scaled rows expect the unscaled results.
    const double big = std::ldexp(1.0, 1000);
    const double tiny = std::ldexp(1.0, -1000);
    struct Case {
        creal_T a;
        creal_T b;
        creal_T expected;
    };
    // Example: (14 - 5i) / (4 + i) = (14 - 5i)(4 - i) / 17 = (51 - 34i) / 17 = 3 - 2i.
    const Case cases[] = {
        {{6, 3}, {3, 0}, {2, 1}},                         // real divisor
        {{8, 0}, {0, 2}, {0, -4}},                        // imaginary divisor, real dividend
        {{6, 4}, {0, 2}, {2, -3}},                        // imaginary divisor
        {{14, -5}, {4, 1}, {3, -2}},                      // |re b| > |im b|
        {{-2, 9}, {1, 4}, {2, 1}},                        // |im b| > |re b|
        {{2, 4}, {1, 1}, {3, 1}},                         // equal-magnitude parts
        {{2, 4}, {-1, -1}, {-3, -1}},                     // equal magnitude, negative parts
        {{14 * big, -5 * big}, {4 * big, big}, {3, -2}},  // |b|^2 would overflow
        {{-2 * big, 9 * big}, {big, 4 * big}, {2, 1}},
        {{2 * big, 4 * big}, {big, big}, {3, 1}},
        {{14 * tiny, -5 * tiny}, {4 * tiny, tiny}, {3, -2}},  // |b|^2 would flush to zero
    };
    for (const Case& c : cases) {
        const creal_T q = numeric::complex_divide(c.a, c.b);
        SCOPED_TRACE(testing::Message() << "(" << c.a.re << ", " << c.a.im << ") / (" << c.b.re << ", " << c.b.im
                                        << ")");
        expect_same(c.expected.re, q.re);
        expect_same(c.expected.im, q.im);
    }
}

// A zero divisor gives the real divisions of the parts by zero.
TEST(ComplexDivide, ZeroDivisorGivesInfinitiesOrNaN) {
    struct Case {
        creal_T a;
        creal_T expected;
    };
    // Each part is divided by zero on its own, so 1/0 is Inf and -1/0 is -Inf. A zero part next to
    // a nonzero part gives 0, and the all-zero dividend gives NaN in the real part and 0 in the
    // imaginary part.
    const Case cases[] = {
        {{1, 1}, {kInf, kInf}}, {{-1, 1}, {-kInf, kInf}}, {{1, 0}, {kInf, 0}},
        {{0, -1}, {0, -kInf}},  {{0, 0}, {kNaN, 0}},
    };
    for (const Case& c : cases) {
        const creal_T q = numeric::complex_divide(c.a, {0.0, 0.0});
        SCOPED_TRACE(testing::Message() << "(" << c.a.re << ", " << c.a.im << ") / 0");
        expect_same(c.expected.re, q.re);
        expect_same(c.expected.im, q.im);
    }
}

TEST(IntegerDivision, TruncatesAndSaturates) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t n, d, expected;
    };
    // Quotients truncate toward zero, so -7/2 is -3. A zero divisor gives the largest int32 for a
    // numerator of zero or more and the smallest int32 for a negative one. kMin/2 is exactly
    // -1073741824.
    const Case cases[] = {
        {7, 2, 3},         {-7, 2, -3},   {7, -2, -3},      {-7, -2, 3},     {5, 0, kMax},
        {0, 0, kMax},      {-5, 0, kMin}, {kMin, -1, kMin}, {kMin, 1, kMin}, {kMin, 2, -1073741824},
        {kMax, -1, -kMax}, {0, -3, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, div_s32(c.n, c.d)) << c.n << " / " << c.d;
    }
}

TEST(Bsxfun, ProductPairsSingletonsAndShorterLength) {
    using numeric::coder::bsxfun;
    struct Case {
        std::vector<double> a, b, expected;
    };
    // A single-element operand multiplies every element of the other. With two longer operands the
    // result takes the shorter length, and an empty operand gives an empty result.
    const Case cases[] = {
        {{1, 2, 3, 4}, {10}, {10, 20, 30, 40}},
        {{10}, {1, 2, 3, 4}, {10, 20, 30, 40}},
        {{1, 2, 3}, {4, 5, 6, 7, 8}, {4, 10, 18}},
        {{1, 2, 3}, {4, 5, 6}, {4, 10, 18}},
        {{}, {3}, {}},
        {{3}, {}, {}},
    };
    for (const auto& c : cases) {
        coder::array<double, 1> out;
        bsxfun(column(c.a), column(c.b), out);
        EXPECT_EQ(c.expected, values_of(out));
    }
}

TEST(Bsxfun, ProductHandlesLengthsBeyondSixteenBits) {
    // 40000 is above the signed 16-bit limit of 32767, and the last element, 39999 times 2, shows
    // that the whole length was covered.
    const int n = 40000;
    coder::array<double, 1> a;
    a.set_size(n);
    for (int k = 0; k < n; ++k) a[k] = k;
    coder::array<double, 1> out;
    numeric::coder::bsxfun(a, column({2.0}), out);
    ASSERT_EQ(n, out.size(0));
    EXPECT_EQ(2.0 * (n - 1), out[n - 1]);
}

TEST(Bsxfun, SubtractsTheScalarFromEachElement) {
    coder::array<double, 1> c;
    // The scalar overload subtracts: {1, 2, 3} minus 2 is {-1, 0, 1}, an empty column stays empty,
    // and the row form returns one row.
    numeric::coder::bsxfun(column({1, 2, 3}), 2.0, c);
    EXPECT_EQ((std::vector<double>{-1, 0, 1}), values_of(c));
    numeric::coder::bsxfun(column({}), 2.0, c);
    EXPECT_EQ(0, c.size(0));

    coder::array<double, 2> r;
    numeric::coder::bsxfun(row({5, 7}), 2.0, r);
    EXPECT_EQ(1, r.size(0));
    EXPECT_EQ((std::vector<double>{3, 5}), values_of(r));
}

TEST(Times, ReplacesTheFirstOperandByTheProduct) {
    struct Case {
        std::vector<double> a, b, expected;
    };
    // A single-element operand scales the other, and the product is written back into a, which
    // takes the length of the result.
    const Case cases[] = {
        {{2}, {1, 2, 3}, {2, 4, 6}},
        {{1, 2, 3}, {2}, {2, 4, 6}},
        {{1, 2, 3}, {4, 5, 6}, {4, 10, 18}},
        {{1, 2, 3}, {4, 5}, {4, 10}},  // outside the contract: never read past b
        {{}, {2}, {}},
    };
    for (const auto& c : cases) {
        auto a = row(c.a);
        numeric::times(a, row(c.b));
        EXPECT_EQ(1, a.size(0));
        EXPECT_EQ(c.expected, values_of(a));
    }
}

TEST(Bsearchni, NeverFinds) { EXPECT_EQ(0, numeric::coder::bsearchni()); }

}  // namespace
