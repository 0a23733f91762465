#include <gtest/gtest.h>

#include <cmath>

// a*b+c with a = b = 1 + 2^-27 and c = -(1 + 2^-26): the exact product is
// 1 + 2^-26 + 2^-54, which rounds to 1 + 2^-26, so the unfused result is 0
// while a fused multiply-add keeps 2^-54. The build must not contract.
namespace {
[[gnu::noinline]] double multiply_add(double a, double b, double c) { return a * b + c; }
}  // namespace

TEST(FloatingPointBuild, MultiplyAddIsNotContracted) {
    const double a = 1.0 + std::ldexp(1.0, -27);
    const double c = -(1.0 + std::ldexp(1.0, -26));
    ASSERT_NE(std::fma(a, a, c), 0.0);  // the fused result differs
    volatile double va = a;             // keeps the compiler from folding the constants
    volatile double vc = c;
    EXPECT_EQ(multiply_add(va, va, vc), 0.0);
}
