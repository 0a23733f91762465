// The magnitudes of a spectrum's values on 256-bit vectors: four at a time,
// each by the operations of rt_hypotd_snf on its own lane (a division, a
// square root, additions and multiplications, each rounded as the scalar
// one), the case it takes chosen by a mask. Only ever called on a
// processor that reports AVX2; nothing here is built for any other.
#include <cstdint>

#include "numeric/core/wide_vectors.h"
#include "numeric/fft/kernels.h"
#include "numeric/stats/math_helpers.h"

namespace numeric::coder::internal::kernels {

namespace {

using namespace wide;

WIDE inline Quad select(QuadMask mask, Quad yes, Quad no) {
    return reinterpret_cast<Quad>((reinterpret_cast<QuadMask>(yes) & mask) | (reinterpret_cast<QuadMask>(no) & ~mask));
}
// |v|: the sign bit cleared, as std::abs does.
WIDE inline Quad magnitude(Quad v) {
    constexpr std::int64_t kAllButSign = INT64_MAX;
    return reinterpret_cast<Quad>(reinterpret_cast<QuadMask>(v) &
                                  QuadMask{kAllButSign, kAllButSign, kAllButSign, kAllButSign});
}

WIDE void magnitudes_wide(const creal_T* x, std::int32_t n, double* out) {
    std::int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Quad v0 = load(&x[k].re);
        const Quad v1 = load(&x[k + 2].re);
        const Quad a = magnitude(__builtin_shuffle(v0, v1, QuadMask{0, 2, 4, 6}));
        const Quad b = magnitude(__builtin_shuffle(v0, v1, QuadMask{1, 3, 5, 7}));
        // |b| > |a|: |b| sqrt(1 + (|a|/|b|)^2); |a| > |b| the other way
        // round; else (equal, or a NaN) |b| where it is a NaN, else
        // sqrt(2) |a|.
        const QuadMask b_larger = b > a;
        const QuadMask a_larger = a > b;
        const Quad large = select(b_larger, b, a);
        const Quad small = select(b_larger, a, b);
        const Quad t = small / large;
        const Quad unequal = __builtin_ia32_sqrtpd256(1.0 + t * t) * large;
        const Quad equal = select(b != b, b, 1.4142135623730951 * a);
        store(out + k, select(b_larger | a_larger, unequal, equal));
    }
    for (; k < n; ++k) out[k] = rt_hypotd_snf(x[k].re, x[k].im);
}

}  // namespace

void magnitudes(const creal_T* x, std::int32_t n, double* out) {
    if (default_path() == Path::wide) {
        magnitudes_wide(x, n, out);
        return;
    }
    for (std::int32_t k = 0; k < n; ++k) out[k] = rt_hypotd_snf(x[k].re, x[k].im);
}

}  // namespace numeric::coder::internal::kernels
