// The last bits of short transforms on every path. The expected values were
// computed apart from this library, by a plain step-by-step evaluation of the
// transforms in IEEE double precision with the system's cos and sin, every
// product and sum rounded on its own in the order the engine promises: the
// recombination sums of the half-length forms grouped as
// ((U*F) + (conj(V)*G)) * 0.5, the Bluestein inverse divided by N, the
// radix-2 inverse multiplied by 1.0/N. A tolerance test cannot see a change
// of that order; these cases do (fft7 also shows that bins k and N - k are
// conjugates only up to rounding).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fft_test_helpers.h"
#include "numeric/numeric.h"

namespace {

using fft_test::column;
using fft_test::complex_column;
using fft_test::row;

const std::vector<double> kSamples = {0.3, -1.7, 2.9, 0.05, -0.61, 1.13, -2.2, 0.77};

std::vector<double> first(int count) { return {kSamples.begin(), kSamples.begin() + count}; }

template <typename Array>
std::vector<creal_T> values(const Array& y) {
    return {y.begin(), y.end()};
}

std::vector<creal_T> forward(int count) {
    coder::array<creal_T, 1> y;
    numeric::coder::fft(column(first(count)), y);
    return values(y);
}

std::vector<creal_T> analytic_row(int count) {
    coder::array<creal_T, 2> y;
    numeric::coder::hilbert(row(first(count)), y);
    return values(y);
}

struct Case {
    std::string name;
    std::function<std::vector<creal_T>()> compute;
    std::vector<creal_T> expected;
};

}  // namespace

TEST(LastBits, ShortTransformsOnEveryPath) {
    const Case cases[] = {
        {"fft8, half-length radix-2",
         [] { return forward(8); },
         {{0x1.47ae147ae1478p-1, 0x0p+0},
          {-0x1.29fb49ff2dce8p-1, -0x1.4b7d9d1d57aecp+1},
          {-0x1.028f5c28f5c28p+0, 0x1.63d70a3d70a3ep+0},
          {0x1.3374950f279c9p+1, 0x1.e70dfe3e20f55p+2},
          {0x1.1eb851eb851e2p-3, 0x0p+0},
          {0x1.3374950f279c9p+1, -0x1.e70dfe3e20f55p+2},
          {-0x1.028f5c28f5c28p+0, -0x1.63d70a3d70a3ep+0},
          {-0x1.29fb49ff2dce8p-1, 0x1.4b7d9d1d57aecp+1}}},
        {"fft7, full-length Bluestein",
         [] { return forward(7); },
         {{-0x1.0a3d70a3d70a8p-3, -0x1p-51},
          {-0x1.430cc392b6995p+1, -0x1.339246057dad7p+1},
          {-0x1.67f70f74a7b91p+1, 0x1.97d157fbd4bc2p-1},
          {0x1.9cde127971b88p+2, 0x1.0c014d4667cdcp-1},
          {0x1.9cde127971b85p+2, -0x1.0c014d4667cc8p-1},
          {-0x1.67f70f74a7b91p+1, -0x1.97d157fbd4becp-1},
          {-0x1.430cc392b6992p+1, 0x1.339246057dad7p+1}}},
        {"fft6, half-length Bluestein",
         [] { return forward(6); },
         {{0x1.08f5c28f5c28fp+1, 0x0p+0},
          {-0x1.2e147ae147ae8p+0, -0x1.2d83f18dfe243p-1},
          {-0x1.051eb851eb85p-1, 0x1.5f6601fd037a4p+2},
          {0x1.8e147ae147ae1p+1, 0x0p+0},
          {-0x1.051eb851eb85p-1, -0x1.5f6601fd037a4p+2},
          {-0x1.2e147ae147ae8p+0, 0x1.2d83f18dfe243p-1}}},
        {"fft of 5 samples to 6 points, the unpaired last sample",
         [] {
             coder::array<creal_T, 1> y;
             numeric::coder::fft(column(first(5)), 6.0, y);
             return values(y);
         },
         {{0x1.e147ae147ae16p-1, 0x0p+0},
          {-0x1.beb851eb851f3p+0, -0x1.9148126c08d12p+0},
          {0x1.c28f5c28f5c68p-5, 0x1.20c47b93c10a5p+2},
          {0x1.0f5c28f5c28f6p+2, 0x0p+0},
          {0x1.c28f5c28f5c68p-5, -0x1.20c47b93c10a5p+2},
          {-0x1.beb851eb851f3p+0, 0x1.9148126c08d12p+0}}},
        {"ifft6, Bluestein inverse divided by 6",
         [] {
             coder::array<creal_T, 1> y;
             numeric::coder::ifft(
                 complex_column({{0.3, -1.7}, {2.9, 0.05}, {-0.61, 1.13}, {-2.2, 0.77}, {1.5, 0.0}, {0.0, -0.4}}), y);
             return values(y);
         },
         {{0x1.428f5c28f5c27p-2, -0x1.99999999999bp-6},
          {0x1.6ca8f7b6444d9p-2, -0x1.af13a167147fcp-2},
          {-0x1.119661fb1b9dfp-1, 0x1.019a6a0ba5ec1p-1},
          {0x1.4e81b4e81b4f3p-4, -0x1.51eb851eb8521p-3},
          {-0x1.7617b27fc5a9dp-1, -0x1.e2e2182020cdp-1},
          {0x1.9fdb4d87da6f8p-1, -0x1.4c4d3989e6643p-1}}},
        {"hilbert6, Bluestein both ways",
         [] { return analytic_row(6); },
         {{0x1.333333333332cp-2, 0x1.a2475a645a47bp+0},
          {-0x1.b333333333334p+0, -0x1.8048ca73b75a7p+0},
          {0x1.7333333333334p+1, -0x1.02a725cde2cbfp+0},
          {0x1.9999999999a5p-5, 0x1.036455748229ep+1},
          {-0x1.3851eb851eb8bp-1, -0x1.3f40692ceef7bp-1},
          {0x1.2147ae147ae13p+0, -0x1.0cffc0ea99f29p-1}}},
        {"hilbert7, odd length",
         [] { return analytic_row(7); },
         {{0x1.333333333333p-2, -0x1.3cd5f878fcabdp-2},
          {-0x1.b333333333337p+0, -0x1.292d1851f9d3ep+0},
          {0x1.7333333333335p+1, -0x1.c123d6d9984f2p+0},
          {0x1.9999999999ap-5, 0x1.6b72bb4a47b3bp+1},
          {-0x1.3851eb851eb85p-1, -0x1.62964ab5e5db3p+0},
          {0x1.2147ae147ae2p+0, 0x1.d61ed6932d13p+0},
          {-0x1.199999999999bp+1, -0x1.0e7952805522ep-4}}},
        {"hilbert8, radix-2 both ways",
         [] {
             coder::array<creal_T, 1> y;
             numeric::coder::HilbertColumnwise(column(first(8)), y);
             return values(y);
         },
         {{0x1.3333333333332p-2, 0x1.9a44f23ed146ep+0},
          {-0x1.b333333333334p+0, -0x1.bbe02159b0984p+0},
          {0x1.7333333333332p+1, -0x1.17ef7656d5b11p+0},
          {0x1.99999999999bp-5, 0x1.304d32885581fp+1},
          {-0x1.3851eb851eb85p-1, -0x1.d0b2da4031e9fp-1},
          {0x1.2147ae147ae14p+0, 0x1.3a98734535b7p+0},
          {-0x1.199999999999ap+1, 0x1.980fc4e0757c8p-2},
          {0x1.8a3d70a3d70a3p-1, -0x1.df52b6fc3022ap+0}}},
    };
    for (const Case& c : cases) {
        const std::vector<creal_T> y = c.compute();
        ASSERT_EQ(y.size(), c.expected.size()) << c.name;
        for (std::size_t k = 0; k < y.size(); ++k) {
            // Bit patterns, so that +0.0 and -0.0 differ.
            EXPECT_EQ(std::memcmp(&y[k], &c.expected[k], sizeof(creal_T)), 0)
                << c.name << ", bin " << k << ": (" << std::hexfloat << y[k].re << ", " << y[k].im << "), expected ("
                << c.expected[k].re << ", " << c.expected[k].im << ")";
        }
    }
}
