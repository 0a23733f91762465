// The mixed-radix butterflies on 128-bit vectors: one complex value as one
// pair of lanes.
#include "numeric/fft/mixed_radix_stages.h"

#include <cmath>
#include <cstddef>

#include "numeric/fft/mixed_radix_plan.h"

namespace numeric::coder::internal {

namespace {

// Additions, subtractions and multiplications lane by lane.
using Lanes = double __attribute__((vector_size(16)));

inline Lanes load(const creal_T& v) { return Lanes{v.re, v.im}; }
inline void store(creal_T& v, Lanes l) { v = {l[0], l[1]}; }
inline Lanes swapped(Lanes v) { return Lanes{v[1], v[0]}; }

// v * w.
inline Lanes times(Lanes v, const creal_T& w) { return Lanes{w.re, w.re} * v + Lanes{-w.im, w.im} * swapped(v); }

// v * (-i).
inline Lanes times_minus_i(Lanes v) { return swapped(v) * Lanes{1.0, -1.0}; }

constexpr double kPi = 3.141592653589793238462643383279502884;

// The butterflies p0 <= p < p1, q0 <= q < q1 of a stage (Stage).
struct Range {
    const creal_T* in;
    creal_T* out;
    int m;
    int s;
    int p0;
    int p1;
    int q0;
    int q1;
};

void stage2(const Range& g, const creal_T* tw) {
    const int m = g.m;
    const int s = g.s;
    for (int p = g.p0; p < g.p1; ++p) {
        const creal_T w1 = tw[p];
        for (int q = g.q0; q < g.q1; ++q) {
            const Lanes a0 = load(g.in[q + s * p]);
            const Lanes a1 = load(g.in[q + s * (p + m)]);
            store(g.out[q + s * (2 * p)], a0 + a1);
            store(g.out[q + s * (2 * p + 1)], times(a0 - a1, w1));
        }
    }
}

void stage4(const Range& g, const creal_T* tw) {
    const int m = g.m;
    const int s = g.s;
    for (int p = g.p0; p < g.p1; ++p) {
        const creal_T w1 = tw[3 * p];
        const creal_T w2 = tw[3 * p + 1];
        const creal_T w3 = tw[3 * p + 2];
        for (int q = g.q0; q < g.q1; ++q) {
            const Lanes a0 = load(g.in[q + s * p]);
            const Lanes a1 = load(g.in[q + s * (p + m)]);
            const Lanes a2 = load(g.in[q + s * (p + 2 * m)]);
            const Lanes a3 = load(g.in[q + s * (p + 3 * m)]);
            const Lanes t0 = a0 + a2;
            const Lanes t1 = a0 - a2;
            const Lanes t2 = a1 + a3;
            const Lanes t3 = times_minus_i(a1 - a3);
            creal_T* o = g.out + q + s * (4 * p);
            store(o[0], t0 + t2);
            store(o[s], times(t1 + t3, w1));
            store(o[2 * s], times(t0 - t2, w2));
            store(o[3 * s], times(t1 - t3, w3));
        }
    }
}

// Radix 8: a radix-2 step across the halves, the odd half turned by
// e^(-2 pi i t / 8), then a radix-4 butterfly on each half.
void stage8(const Range& g, const creal_T* tw) {
    const int m = g.m;
    const int s = g.s;
    const Lanes half_root = Lanes{1.0, 1.0} * std::sqrt(0.5);
    for (int p = g.p0; p < g.p1; ++p) {
        const creal_T* w = tw + 7 * p;
        for (int q = g.q0; q < g.q1; ++q) {
            Lanes a[8];
            for (int t = 0; t < 8; ++t) a[t] = load(g.in[q + s * (p + t * m)]);
            const Lanes u0 = a[0] + a[4];
            const Lanes u1 = a[1] + a[5];
            const Lanes u2 = a[2] + a[6];
            const Lanes u3 = a[3] + a[7];
            const Lanes v0 = a[0] - a[4];
            const Lanes d1 = a[1] - a[5];
            const Lanes v2 = times_minus_i(a[2] - a[6]);
            const Lanes d3 = a[3] - a[7];
            const Lanes v1 = half_root * (d1 + times_minus_i(d1));
            const Lanes v3 = half_root * (times_minus_i(d3) - d3);
            const Lanes e0 = u0 + u2;
            const Lanes e1 = u0 - u2;
            const Lanes e2 = u1 + u3;
            const Lanes e3 = times_minus_i(u1 - u3);
            const Lanes o0 = v0 + v2;
            const Lanes o1 = v0 - v2;
            const Lanes o2 = v1 + v3;
            const Lanes o3 = times_minus_i(v1 - v3);
            creal_T* o = g.out + q + s * (8 * p);
            store(o[0], e0 + e2);
            store(o[s], times(o0 + o2, w[0]));
            store(o[2 * s], times(e1 + e3, w[1]));
            store(o[3 * s], times(o1 + o3, w[2]));
            store(o[4 * s], times(e0 - e2, w[3]));
            store(o[5 * s], times(o0 - o2, w[4]));
            store(o[6 * s], times(e1 - e3, w[5]));
            store(o[7 * s], times(o1 - o3, w[6]));
        }
    }
}

void stage3(const Range& g, const creal_T* tw) {
    const int m = g.m;
    const int s = g.s;
    const double half = -0.5;
    const double sine = std::sin(2.0 * kPi / 3.0);
    for (int p = g.p0; p < g.p1; ++p) {
        const creal_T w1 = tw[2 * p];
        const creal_T w2 = tw[2 * p + 1];
        for (int q = g.q0; q < g.q1; ++q) {
            const Lanes a0 = load(g.in[q + s * p]);
            const Lanes a1 = load(g.in[q + s * (p + m)]);
            const Lanes a2 = load(g.in[q + s * (p + 2 * m)]);
            const Lanes t1 = a1 + a2;
            const Lanes t2 = a0 + Lanes{half, half} * t1;
            const Lanes t3 = times_minus_i(Lanes{sine, sine} * (a1 - a2));
            creal_T* o = g.out + q + s * (3 * p);
            store(o[0], a0 + t1);
            store(o[s], times(t2 + t3, w1));
            store(o[2 * s], times(t2 - t3, w2));
        }
    }
}

void stage5(const Range& g, const creal_T* tw) {
    const int m = g.m;
    const int s = g.s;
    const Lanes c1 = Lanes{1.0, 1.0} * std::cos(2.0 * kPi / 5.0);
    const Lanes c2 = Lanes{1.0, 1.0} * std::cos(4.0 * kPi / 5.0);
    const Lanes s1 = Lanes{1.0, 1.0} * std::sin(2.0 * kPi / 5.0);
    const Lanes s2 = Lanes{1.0, 1.0} * std::sin(4.0 * kPi / 5.0);
    for (int p = g.p0; p < g.p1; ++p) {
        const creal_T* w = tw + 4 * p;
        for (int q = g.q0; q < g.q1; ++q) {
            const Lanes a0 = load(g.in[q + s * p]);
            const Lanes a1 = load(g.in[q + s * (p + m)]);
            const Lanes a2 = load(g.in[q + s * (p + 2 * m)]);
            const Lanes a3 = load(g.in[q + s * (p + 3 * m)]);
            const Lanes a4 = load(g.in[q + s * (p + 4 * m)]);
            const Lanes t1 = a1 + a4;
            const Lanes t2 = a2 + a3;
            const Lanes t3 = a1 - a4;
            const Lanes t4 = a2 - a3;
            const Lanes r1 = a0 + c1 * t1 + c2 * t2;
            const Lanes r2 = a0 + c2 * t1 + c1 * t2;
            const Lanes i1 = times_minus_i(s1 * t3 + s2 * t4);
            const Lanes i2 = times_minus_i(s2 * t3 - s1 * t4);
            creal_T* o = g.out + q + s * (5 * p);
            store(o[0], a0 + t1 + t2);
            store(o[s], times(r1 + i1, w[0]));
            store(o[2 * s], times(r2 + i2, w[1]));
            store(o[3 * s], times(r2 - i2, w[2]));
            store(o[4 * s], times(r1 - i1, w[3]));
        }
    }
}

// An odd prime radix r by its pairs (t, r - t): b_u and b_(r-u) share the
// sums of a_t + a_(r-t) by cosines and of a_t - a_(r-t) by sines.
void stage_odd(const Range& g, int r, const creal_T* tw, const double* c, const double* sn) {
    const int m = g.m;
    const int s = g.s;
    const int h = r / 2;
    Lanes sums[kLargestDirectRadix];
    Lanes differences[kLargestDirectRadix];
    for (int p = g.p0; p < g.p1; ++p) {
        const creal_T* w = tw + static_cast<std::ptrdiff_t>(r - 1) * p;
        for (int q = g.q0; q < g.q1; ++q) {
            const Lanes a0 = load(g.in[q + s * p]);
            Lanes total = a0;
            for (int t = 1; t <= h; ++t) {
                const Lanes lo = load(g.in[q + s * (p + t * m)]);
                const Lanes hi = load(g.in[q + s * (p + (r - t) * m)]);
                sums[t] = lo + hi;
                differences[t] = lo - hi;
                total = total + sums[t];
            }
            creal_T* o = g.out + q + s * (r * p);
            store(o[0], total);
            for (int u = 1; u <= h; ++u) {
                Lanes re = a0;
                Lanes im = Lanes{0.0, 0.0};
                for (int t = 1; t <= h; ++t) {
                    const int k = (t * u) % r;
                    re = re + Lanes{c[k], c[k]} * sums[t];
                    im = im + Lanes{sn[k], sn[k]} * differences[t];
                }
                const Lanes rotated = times_minus_i(im);
                store(o[s * u], times(re + rotated, w[u - 1]));
                store(o[s * (r - u)], times(re - rotated, w[r - u - 1]));
            }
        }
    }
}

// X[k] from Z[k], Z[h - k] and v = -i w^k (recombine_real).
inline creal_T recombined(const creal_T& z, const creal_T& mirror, const creal_T& v) {
    const double sumRe = 0.5 * (z.re + mirror.re);
    const double sumIm = 0.5 * (z.im - mirror.im);
    const double diffRe = 0.5 * (z.re - mirror.re);
    const double diffIm = 0.5 * (z.im + mirror.im);
    return {sumRe + (v.re * diffRe - v.im * diffIm), sumIm + (v.re * diffIm + v.im * diffRe)};
}

creal_T conj(const creal_T& v) { return {v.re, -v.im}; }

}  // namespace

void run_stage(const Stage& stage, const creal_T* in, creal_T* out, int p0, int p1, int q0, int q1) {
    const Range g{in, out, stage.m, stage.s, p0, p1, q0, q1};
    switch (stage.radix) {
        case 2: stage2(g, stage.twiddles); break;
        case 3: stage3(g, stage.twiddles); break;
        case 4: stage4(g, stage.twiddles); break;
        case 5: stage5(g, stage.twiddles); break;
        case 8: stage8(g, stage.twiddles); break;
        default: stage_odd(g, stage.radix, stage.twiddles, stage.rootsCos, stage.rootsSin); break;
    }
}

void recombine_real_pair(const creal_T* z, const creal_T* v, int h, creal_T* y, int k) {
    const creal_T a = z[k];
    if (k == 0) {
        y[0] = recombined(a, a, v[0]);
        y[h] = recombined(a, a, v[h]);
        return;
    }
    const int mirror = h - k;
    const creal_T b = z[mirror];
    const creal_T xk = recombined(a, b, v[k]);
    const creal_T xm = recombined(b, a, v[mirror]);
    y[k] = xk;
    y[mirror] = xm;
    y[2 * h - k] = conj(xk);
    y[2 * h - mirror] = conj(xm);
}

void recombine_real(const creal_T* z, const creal_T* v, int h, creal_T* y, int first) {
    const int n = 2 * h;
    y[0] = recombined(z[0], z[0], v[0]);
    y[h] = recombined(z[0], z[0], v[h]);
    for (int k = first; 2 * k <= h; ++k) {
        const int mirror = h - k;
        const creal_T xk = recombined(z[k], z[mirror], v[k]);
        const creal_T xm = recombined(z[mirror], z[k], v[mirror]);
        y[k] = xk;
        y[mirror] = xm;
        y[n - k] = conj(xk);
        y[n - mirror] = conj(xm);
    }
}

}  // namespace numeric::coder::internal
