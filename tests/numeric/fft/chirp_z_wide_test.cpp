// The chirp-z grids' products on 256-bit vectors give the bits of the
// scalar products, {a.re b.re - a.im b.im, a.re b.im + a.im b.re} and
// {a b.re, a b.im}, value by value: ordinary, huge and tiny values and
// zeros of either sign, in odd and even counts (the last value of an odd
// count is left to the caller).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/fft/chirp_z_wide.h"
#include "numeric/fft/kernels.h"

namespace {

namespace internal = numeric::coder::internal;

bool same_bits(const creal_T& a, const creal_T& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

creal_T product(const creal_T& a, const creal_T& b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
creal_T product(double a, const creal_T& b) { return {a * b.re, a * b.im}; }
creal_T conjugate(const creal_T& v) { return {v.re, -v.im}; }

std::vector<creal_T> values(int n, double phase) {
    std::vector<creal_T> v;
    for (int k = 0; k < n; ++k) v.push_back({std::sin(phase * k) * std::exp(0.1 * (k % 9)), std::cos(1.7 * phase * k)});
    v[1] = {-0.0, 0.0};
    v[4] = {1e300, -1e-300};
    return v;
}

bool wide_available() {
    for (const auto path : internal::kernels::available_paths()) {
        if (path == internal::kernels::Path::wide) return true;
    }
    return false;
}

TEST(ChirpZWideProducts, TheBitsOfTheScalarProducts) {
    if (!wide_available()) GTEST_SKIP() << "no AVX2 on this processor";
    for (const int n : {1, 2, 7, 64, 129}) {
        const std::vector<creal_T> x = values(n + 8, 0.31), fine = values(n + 8, 0.17), chirp = values(n + 8, 0.05);
        std::vector<double> real(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) real[k] = x[k].re;
        const creal_T coarse{0.6, -0.8};
        const std::int32_t pairs = n - n % 2;

        std::vector<creal_T> row(n), real_row(n);
        ASSERT_EQ(pairs, internal::weigh_block_wide(x.data(), n, coarse, fine.data(), chirp.data(), row.data()));
        ASSERT_EQ(pairs, internal::weigh_block_wide(real.data(), n, coarse, fine.data(), chirp.data(), real_row.data()));
        for (int k = 0; k < pairs; ++k) {
            const creal_T w = product(product(coarse, fine[k]), chirp[k]);
            EXPECT_TRUE(same_bits(product(x[k], w), row[k])) << n << " " << k;
            EXPECT_TRUE(same_bits(product(real[k], w), real_row[k])) << n << " " << k;
        }

        std::vector<creal_T> products = x;
        ASSERT_EQ(pairs, internal::conjugate_products_wide(products.data(), chirp.data(), n));
        std::vector<creal_T> out(n);
        ASSERT_EQ(pairs, internal::conjugate_weighted_wide(x.data(), chirp.data(), n, out.data()));
        for (int k = 0; k < pairs; ++k) {
            EXPECT_TRUE(same_bits(conjugate(product(x[k], chirp[k])), products[k])) << n << " " << k;
            EXPECT_TRUE(same_bits(product(conjugate(x[k]), chirp[k]), out[k])) << n << " " << k;
        }
    }
}

}  // namespace
