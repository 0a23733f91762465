// The tap-by-tap FIR sums on 256-bit vectors: 32 neighbouring outputs at a
// time held in registers over every tap, each lane its own output. Only ever
// called on a processor that reports AVX2; nothing here is built for any
// other.
#include "numeric/filtering/fir_wide.h"
#include "numeric/core/wide_vectors.h"

namespace numeric::coder::internal {

namespace {

using namespace wide;

constexpr int kVectors = 8;
constexpr int kGroup = 4 * kVectors;

}  // namespace

WIDE void tap_sums_wide(const double* b, std::int32_t nb, const double* x, std::int64_t first, std::int64_t count,
                        std::int32_t step, double* acc) {
    std::int64_t j = first;
    for (; j + kGroup <= count; j += kGroup) {
        Quad sums[kVectors];
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) sums[v] = Quad{0.0, 0.0, 0.0, 0.0};
        const double* p = x + j;
        for (std::int32_t k = 0; k < nb; ++k, p -= step) {
            const Quad tap = Quad{b[k], b[k], b[k], b[k]};
#pragma GCC unroll 8
            for (int v = 0; v < kVectors; ++v) sums[v] = sums[v] + load(p + 4 * v) * tap;
        }
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) store(acc + j + 4 * v, sums[v]);
    }
    for (; j < count; ++j) {
        double sum = 0.0;
        for (std::int32_t k = 0; k < nb; ++k) sum += x[j - static_cast<std::int64_t>(step) * k] * b[k];
        acc[j] = sum;
    }
}

}  // namespace numeric::coder::internal
