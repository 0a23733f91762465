// The products of the chirp-z grids on 256-bit vectors: two complex values
// to a vector, the real and imaginary parts of each product formed by one
// multiplication of each part pair and one subtraction or addition, as the
// scalar product forms them. Only ever called on a processor that reports
// AVX2; nothing here is built for any other.
#include "numeric/fft/chirp_z_wide.h"

#include <immintrin.h>

#include "numeric/core/wide_vectors.h"

namespace numeric::coder::internal {

namespace {

using namespace wide;

// {a.re b.re - a.im b.im, a.re b.im + a.im b.re} in each half.
WIDE inline Quad product(Quad a, Quad b) {
    const Quad a_re = __builtin_shuffle(a, QuadMask{0, 0, 2, 2});
    const Quad a_im = __builtin_shuffle(a, QuadMask{1, 1, 3, 3});
    const Quad b_swapped = __builtin_shuffle(b, QuadMask{1, 0, 3, 2});
    return _mm256_addsub_pd(a_re * b, a_im * b_swapped);
}

// {a b.re, a b.im} for the real a of each half.
WIDE inline Quad product(const double* a, Quad b) { return Quad{a[0], a[0], a[1], a[1]} * b; }

WIDE inline Quad conjugate(Quad v) {
    return reinterpret_cast<Quad>(reinterpret_cast<QuadMask>(v) ^ reinterpret_cast<QuadMask>(Quad{0.0, -0.0, 0.0, -0.0}));
}

WIDE inline Quad samples(const creal_T* x, std::int32_t k) { return load(x + k); }
WIDE inline const double* samples(const double* x, std::int32_t k) { return x + k; }

template <typename Sample>
WIDE std::int32_t weigh_block(const Sample* x, std::int32_t count, creal_T coarse, const creal_T* fine,
                              const creal_T* chirp, creal_T* row) {
    const Quad c = Quad{coarse.re, coarse.im, coarse.re, coarse.im};
    std::int32_t k = 0;
    for (; k + 2 <= count; k += 2) {
        store(row + k, product(samples(x, k), product(product(c, load(fine + k)), load(chirp + k))));
    }
    return k;
}

}  // namespace

WIDE std::int32_t weigh_block_wide(const creal_T* x, std::int32_t count, creal_T coarse, const creal_T* fine,
                                   const creal_T* chirp, creal_T* row) {
    return weigh_block(x, count, coarse, fine, chirp, row);
}

WIDE std::int32_t weigh_block_wide(const double* x, std::int32_t count, creal_T coarse, const creal_T* fine,
                                   const creal_T* chirp, creal_T* row) {
    return weigh_block(x, count, coarse, fine, chirp, row);
}

WIDE std::int32_t conjugate_products_wide(creal_T* row, const creal_T* q, std::int32_t count) {
    std::int32_t p = 0;
    for (; p + 2 <= count; p += 2) store(row + p, conjugate(product(load(row + p), load(q + p))));
    return p;
}

WIDE std::int32_t conjugate_weighted_wide(const creal_T* row, const creal_T* chirp, std::int32_t count,
                                          creal_T* out) {
    std::int32_t i = 0;
    for (; i + 2 <= count; i += 2) store(out + i, product(conjugate(load(row + i)), load(chirp + i)));
    return i;
}

}  // namespace numeric::coder::internal
