// The butterflies of the mixed-radix stages (Stage), each written once for
// both vector widths: a 128-bit vector holds one complex value, a 256-bit
// vector two side by side (re, im, re, im). Both widths form every value by
// the same lane-wise additions and multiplications in the same order, so
// they give the same bits. Not part of the library's interface.
//
// Everything here is always inlined, the 256-bit forms only into functions
// built for AVX2 (mixed_radix_wide.cpp), so that no 256-bit vector is ever
// passed to or from a function built without it. The vectors travel in a
// struct (Values), whose passing the compiler does not warn of as it does of
// a bare 256-bit vector's.
#pragma once

#include <cmath>
#include <cstddef>

#include "numeric/common.h"
#include "numeric/fft/mixed_radix_plan.h"

#define MIXED_RADIX_INLINE [[gnu::always_inline]] inline

namespace numeric::coder::internal::butterflies {

// The 128-bit vector: one complex value (re, im).
using Lanes = double __attribute__((vector_size(16)));

// The complex values of one vector of doubles Raw, lane by lane.
template <typename Raw>
struct Values {
    Raw lanes;
};

// How many complex values a vector of Raw holds.
template <typename Raw>
inline constexpr int kValuesPer = static_cast<int>(sizeof(Raw) / (2 * sizeof(double)));

template <typename Raw>
MIXED_RADIX_INLINE Values<Raw> operator+(const Values<Raw>& a, const Values<Raw>& b) {
    return {a.lanes + b.lanes};
}
template <typename Raw>
MIXED_RADIX_INLINE Values<Raw> operator-(const Values<Raw>& a, const Values<Raw>& b) {
    return {a.lanes - b.lanes};
}
template <typename Raw>
MIXED_RADIX_INLINE Values<Raw> operator*(const Values<Raw>& a, const Values<Raw>& b) {
    return {a.lanes * b.lanes};
}

// The lanes (re, im) of every value.
template <typename Raw>
MIXED_RADIX_INLINE Values<Raw> repeated(double re, double im) {
    if constexpr (kValuesPer<Raw> == 1) {
        return {Raw{re, im}};
    } else {
        return {Raw{re, im, re, im}};
    }
}

// Every lane v.
template <typename Raw>
MIXED_RADIX_INLINE Values<Raw> broadcast(double v) {
    if constexpr (kValuesPer<Raw> == 1) {
        return {Raw{v, v}};
    } else {
        return {Raw{v, v, v, v}};
    }
}

// Each value's lanes in the other order.
template <typename Raw>
MIXED_RADIX_INLINE Values<Raw> swapped(const Values<Raw>& v) {
    if constexpr (kValuesPer<Raw> == 1) {
        return {__builtin_shufflevector(v.lanes, v.lanes, 1, 0)};
    } else {
        return {__builtin_shufflevector(v.lanes, v.lanes, 1, 0, 3, 2)};
    }
}

// v * (-i).
template <typename Raw>
MIXED_RADIX_INLINE Values<Raw> times_minus_i(const Values<Raw>& v) {
    return swapped(v) * repeated<Raw>(1.0, -1.0);
}

// A twiddle factor of each value as the lane pairs its product reads,
// (wr, wr) and (-wi, wi).
template <typename Raw>
struct Twiddle {
    Values<Raw> c;
    Values<Raw> s;
};

// One factor w for every value.
template <typename Raw>
MIXED_RADIX_INLINE Twiddle<Raw> twiddle(const creal_T& w) {
    return {broadcast<Raw>(w.re), repeated<Raw>(-w.im, w.im)};
}

// v * w: (wr, wr) v + (-wi, wi) swapped(v).
template <typename Raw>
MIXED_RADIX_INLINE Values<Raw> times(const Values<Raw>& v, const Twiddle<Raw>& w) {
    return w.c * v + w.s * swapped(v);
}

// The vectors as they lie in arrays of complex values.
using UnalignedLanes = double __attribute__((vector_size(16), aligned(8)));
using UnalignedQuad = double __attribute__((vector_size(32), aligned(8)));

// The values from p on, as many as a vector holds.
template <typename Raw>
MIXED_RADIX_INLINE Values<Raw> load(const creal_T* p) {
    if constexpr (kValuesPer<Raw> == 1) {
        return {*reinterpret_cast<const UnalignedLanes*>(p)};
    } else {
        return {*reinterpret_cast<const UnalignedQuad*>(p)};
    }
}

template <typename Raw>
MIXED_RADIX_INLINE void store(creal_T* p, const Values<Raw>& v) {
    if constexpr (kValuesPer<Raw> == 1) {
        *reinterpret_cast<UnalignedLanes*>(p) = v.lanes;
    } else {
        *reinterpret_cast<UnalignedQuad*>(p) = v.lanes;
    }
}

inline constexpr double kPi = 3.141592653589793238462643383279502884;

// The butterfly of one radix: from a[0 ... radix - 1] its outputs
// b_u = sum_t a_t e^(-2 pi i t u / radix) in b, before their twiddles.
template <typename Raw>
struct Radix2 {
    static constexpr int kRadix = 2;
    static constexpr int size() { return kRadix; }
    MIXED_RADIX_INLINE void operator()(const Values<Raw>* a, Values<Raw>* b) const {
        b[0] = a[0] + a[1];
        b[1] = a[0] - a[1];
    }
};

template <typename Raw>
struct Radix3 {
    static constexpr int kRadix = 3;
    static constexpr int size() { return kRadix; }
    MIXED_RADIX_INLINE void operator()(const Values<Raw>* a, Values<Raw>* b) const {
        const Values<Raw> half = broadcast<Raw>(-0.5);
        const Values<Raw> sine = broadcast<Raw>(std::sin(2.0 * kPi / 3.0));
        const Values<Raw> t1 = a[1] + a[2];
        const Values<Raw> t2 = a[0] + half * t1;
        const Values<Raw> t3 = times_minus_i(sine * (a[1] - a[2]));
        b[0] = a[0] + t1;
        b[1] = t2 + t3;
        b[2] = t2 - t3;
    }
};

template <typename Raw>
struct Radix4 {
    static constexpr int kRadix = 4;
    static constexpr int size() { return kRadix; }
    MIXED_RADIX_INLINE void operator()(const Values<Raw>* a, Values<Raw>* b) const {
        const Values<Raw> t0 = a[0] + a[2];
        const Values<Raw> t1 = a[0] - a[2];
        const Values<Raw> t2 = a[1] + a[3];
        const Values<Raw> t3 = times_minus_i(a[1] - a[3]);
        b[0] = t0 + t2;
        b[1] = t1 + t3;
        b[2] = t0 - t2;
        b[3] = t1 - t3;
    }
};

// Radix 8: a radix-2 step across the halves, the odd half turned by
// e^(-2 pi i t / 8), then a radix-4 butterfly on each half, the even
// outputs from the first, the odd ones from the second.
template <typename Raw>
struct Radix8 {
    static constexpr int kRadix = 8;
    static constexpr int size() { return kRadix; }
    MIXED_RADIX_INLINE void operator()(const Values<Raw>* a, Values<Raw>* b) const {
        const Values<Raw> half_root = broadcast<Raw>(std::sqrt(0.5));
        const Values<Raw> d1 = a[1] - a[5];
        const Values<Raw> d3 = a[3] - a[7];
        const Values<Raw> sums[4] = {a[0] + a[4], a[1] + a[5], a[2] + a[6], a[3] + a[7]};
        const Values<Raw> turned[4] = {a[0] - a[4], half_root * (d1 + times_minus_i(d1)), times_minus_i(a[2] - a[6]),
                                       half_root * (times_minus_i(d3) - d3)};
        Values<Raw> even[4];
        Values<Raw> odd[4];
        Radix4<Raw>{}(sums, even);
        Radix4<Raw>{}(turned, odd);
#pragma GCC unroll 4
        for (int u = 0; u < 4; ++u) {
            b[2 * u] = even[u];
            b[2 * u + 1] = odd[u];
        }
    }
};

template <typename Raw>
struct Radix5 {
    static constexpr int kRadix = 5;
    static constexpr int size() { return kRadix; }
    MIXED_RADIX_INLINE void operator()(const Values<Raw>* a, Values<Raw>* b) const {
        const Values<Raw> c1 = broadcast<Raw>(std::cos(2.0 * kPi / 5.0));
        const Values<Raw> c2 = broadcast<Raw>(std::cos(4.0 * kPi / 5.0));
        const Values<Raw> s1 = broadcast<Raw>(std::sin(2.0 * kPi / 5.0));
        const Values<Raw> s2 = broadcast<Raw>(std::sin(4.0 * kPi / 5.0));
        const Values<Raw> t1 = a[1] + a[4];
        const Values<Raw> t2 = a[2] + a[3];
        const Values<Raw> t3 = a[1] - a[4];
        const Values<Raw> t4 = a[2] - a[3];
        const Values<Raw> r1 = a[0] + c1 * t1 + c2 * t2;
        const Values<Raw> r2 = a[0] + c2 * t1 + c1 * t2;
        const Values<Raw> i1 = times_minus_i(s1 * t3 + s2 * t4);
        const Values<Raw> i2 = times_minus_i(s2 * t3 - s1 * t4);
        b[0] = a[0] + t1 + t2;
        b[1] = r1 + i1;
        b[2] = r2 + i2;
        b[3] = r2 - i2;
        b[4] = r1 - i1;
    }
};

// An odd prime radix up to kLargestDirectRadix by its pairs (t, r - t):
// b_u and b_(r-u) share the sums of a_t + a_(r-t) by cosines and of
// a_t - a_(r-t) by sines, cos and sin of 2 pi k / r (c and sn), each held
// in every lane once for the stage.
template <typename Raw>
struct RadixOdd {
    static constexpr int kRadix = 0;  // known only when run
    MIXED_RADIX_INLINE RadixOdd(int r, const double* c, const double* sn) : radix(r) {
        for (int k = 0; k < r; ++k) {
            cosines[k] = broadcast<Raw>(c[k]);
            sines[k] = broadcast<Raw>(sn[k]);
        }
    }
    int radix;
    Values<Raw> cosines[kLargestDirectRadix];
    Values<Raw> sines[kLargestDirectRadix];
    int size() const { return radix; }
    MIXED_RADIX_INLINE void operator()(const Values<Raw>* a, Values<Raw>* b) const {
        const int r = radix;
        const int h = r / 2;
        Values<Raw> sums[kLargestDirectRadix];
        Values<Raw> differences[kLargestDirectRadix];
        Values<Raw> total = a[0];
        for (int t = 1; t <= h; ++t) {
            sums[t] = a[t] + a[r - t];
            differences[t] = a[t] - a[r - t];
            total = total + sums[t];
        }
        b[0] = total;
        for (int u = 1; u <= h; ++u) {
            Values<Raw> re = a[0];
            Values<Raw> im{};
            for (int t = 1; t <= h; ++t) {
                const int k = (t * u) % r;
                re = re + cosines[k] * sums[t];
                im = im + sines[k] * differences[t];
            }
            const Values<Raw> rotated = times_minus_i(im);
            b[u] = re + rotated;
            b[r - u] = re - rotated;
        }
    }
};

// Entries of the arrays a butterfly of Butterfly works on: its radix, known
// as the code is compiled (small ones held in registers), or the largest.
template <typename Butterfly>
inline constexpr int kEntries = Butterfly::kRadix > 0 ? Butterfly::kRadix : kLargestDirectRadix;

// Calls run(butterfly) with the butterfly of the stage's radix.
template <typename Raw, typename Run>
MIXED_RADIX_INLINE void with_butterfly(const Stage& stage, const Run& run) {
    switch (stage.radix) {
        case 2: run(Radix2<Raw>{}); break;
        case 3: run(Radix3<Raw>{}); break;
        case 4: run(Radix4<Raw>{}); break;
        case 5: run(Radix5<Raw>{}); break;
        case 8: run(Radix8<Raw>{}); break;
        default: run(RadixOdd<Raw>(stage.radix, stage.rootsCos, stage.rootsSin)); break;
    }
}

// The butterflies p0 <= p < p1 of the stage, their values q0 <= q < q1
// (q1 - q0 a multiple of the values a vector holds, taken side by side):
// out[q + s (radix p + u)] = b_u * twiddles[p (radix - 1) + u - 1].
template <typename Raw, typename Butterfly>
MIXED_RADIX_INLINE void run_butterflies(const Stage& stage, const creal_T* in, creal_T* out, int p0, int p1, int q0,
                                        int q1, const Butterfly& butterfly) {
    const int r = butterfly.size();
    const std::ptrdiff_t m = stage.m;
    const std::ptrdiff_t s = stage.s;
    Values<Raw> a[kEntries<Butterfly>];
    Values<Raw> b[kEntries<Butterfly>];
    Twiddle<Raw> w[kEntries<Butterfly>];
    for (int p = p0; p < p1; ++p) {
        const creal_T* tw = stage.twiddles + static_cast<std::ptrdiff_t>(r - 1) * p;
#pragma GCC unroll 8
        for (int u = 1; u < r; ++u) w[u] = twiddle<Raw>(tw[u - 1]);
        const creal_T* i0 = in + s * p;
        creal_T* o0 = out + s * r * p;
        for (int q = q0; q < q1; q += kValuesPer<Raw>) {
#pragma GCC unroll 8
            for (int t = 0; t < r; ++t) a[t] = load<Raw>(i0 + q + s * m * t);
            butterfly(a, b);
            store(o0 + q, b[0]);
#pragma GCC unroll 8
            for (int u = 1; u < r; ++u) store(o0 + q + s * u, times(b[u], w[u]));
        }
    }
}

}  // namespace numeric::coder::internal::butterflies
