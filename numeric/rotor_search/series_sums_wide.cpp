// The weighted order sums of a shaft family on 256-bit vectors: eight
// fundamentals at a time, each lane its own sum over the orders, the
// evidence of each pair of bins gathered by index. Only ever called on a
// processor that reports AVX2; nothing here is built for any other.
#include "numeric/rotor_search/series_sums_wide.h"

#include <immintrin.h>

#include "numeric/core/wide_vectors.h"

namespace numeric::coder::internal {

namespace {

using namespace wide;

constexpr int kVectors = 2;
constexpr std::size_t kGroup = 4 * kVectors;

WIDE inline Quad all(double v) { return Quad{v, v, v, v}; }

// a where the mask is clear, b where it is set.
WIDE inline Quad select(QuadMask mask, Quad a, Quad b) {
    return _mm256_blendv_pd(a, b, reinterpret_cast<__m256d>(mask));
}

}  // namespace

WIDE std::size_t order_sums_wide(const double* larger, std::size_t bins, double df, const double* weights,
                                 const double* f, std::size_t count, std::int32_t lines, double part, double* sums) {
    const Quad spacing = all(df);
    const Quad formed = all(static_cast<double>(bins));
    const Quad zero = all(0.0);
    const Quad one = all(1.0);
    std::size_t i = 0;
    for (; i + kGroup <= count; i += kGroup) {
        Quad fundamental[kVectors];
        Quad sum[kVectors];
#pragma GCC unroll 2
        for (int v = 0; v < kVectors; ++v) {
            fundamental[v] = load(f + i + 4 * v);
            sum[v] = zero;
        }
        for (std::int32_t h = 1; h <= lines; ++h) {
            const Quad order = all(static_cast<double>(h) - part);
            const Quad weight = all(weights[h]);
#pragma GCC unroll 2
            for (int v = 0; v < kVectors; ++v) {
                const Quad x = order * fundamental[v];
                const Quad k = _mm256_floor_pd(x / spacing);
                // Ordered comparisons: a NaN fails both, as in the scalar test.
                const QuadMask read = (x > spacing) & (k + one < formed);
                // Bin 0 in the lanes that read nothing: they gather no
                // memory and give 0.
                const __m128i index = _mm256_cvttpd_epi32(select(read, zero, k));
                const __m256d lanes = reinterpret_cast<__m256d>(read);
                sum[v] = sum[v] + weight * _mm256_mask_i32gather_pd(zero, larger, index, lanes, 8);
            }
        }
#pragma GCC unroll 2
        for (int v = 0; v < kVectors; ++v) store(sums + i + 4 * v, sum[v]);
    }
    return i;
}

}  // namespace numeric::coder::internal
