// Forward transform of a real column of power-of-two length: the samples are
// packed in pairs into a complex sequence of half the length, transformed,
// and the full spectrum is recombined from that.
#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/fft/transform_pieces.h"
#include "numeric/fft/transform_plan.h"

namespace numeric::coder::internal {

namespace {

// Enough table entries for the recombination factors and the half-length
// stages of an n-point real transform.
bool half_length_fits(int n, const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable) {
    const long long needed = n / 2;
    return kernels::is_power_of_two(n) && n >= 2 && cosTable.numel() >= needed && sinTable.numel() >= needed;
}

// The transform of doHalfLengthRadix2 on checked sizes; the stages read
// `half`, the n-point tables at stride 2, whose entries up to n/2 the
// recombination reads too.
void half_length_transform(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y, int n,
                           const kernels::Twiddles& half) {
    const int h = n / 2;
    const int q = h / 2;
    const double* c = half.cos;
    const double* s = half.sin;
    creal_T* z = y.data();

    // Pairs of samples, at the bit-reversed positions of the half-length
    // transform. An odd count shorter than n leaves its last sample alone.
    kernels::gather_sample_pairs(x.data(), x.numel(), n, z);

    kernels::radix2_stages(z, h, half);

    // Bin p and its mirror h - p come from the same two half-length values,
    // so each pair is read before any of its four bins is written.
    const auto factor_a = [&](int p) { return creal_T{s[p] + 1.0, -c[p]}; };
    const auto factor_b = [&](int p) { return creal_T{1.0 - s[p], c[p]}; };
    const creal_T z0 = z[0];
    z[0] = kernels::recombine(z0, z0, factor_a(0), factor_b(0));
    z[h] = kernels::recombine(z0, z0, factor_b(0), factor_a(0));
    for (int p = 1; p < q; ++p) {
        const int m = h - p;
        const creal_T u = z[p];
        const creal_T v = z[m];
        z[p] = kernels::recombine(u, v, factor_a(p), factor_b(p));
        z[p + h] = kernels::recombine(u, v, factor_b(p), factor_a(p));
        z[m] = kernels::recombine(v, u, factor_a(m), factor_b(m));
        z[m + h] = kernels::recombine(v, u, factor_b(m), factor_a(m));
    }
    if (q != 0) {
        const creal_T u = z[q];
        z[q] = kernels::recombine(u, u, factor_a(q), factor_b(q));
        z[q + h] = kernels::recombine(u, u, factor_b(q), factor_a(q));
    }
}

}  // namespace

void radix2_forward(const coder::array<double, 1>& x, int n, const kernels::Twiddles& half,
                    coder::array<creal_T, 1>& y) {
    // The transform writes every bin (the gather puts zeros wherever no
    // sample reaches), so y is cleared only for an empty record: a y kept
    // by its caller at this size is neither allocated nor written twice.
    y.set_size(n);
    if (x.numel() == 0) {
        for (creal_T& v : y) v = {0.0, 0.0};
        return;
    }
    if (n == 1) {
        y[0] = {x[0], 0.0};
        return;
    }
    half_length_transform(x, y, n, half);
}

void r2br_r2dit_trig(const coder::array<double, 1>& x, int n, const coder::array<double, 2>& cosTable,
                     const coder::array<double, 2>& sinTable, coder::array<creal_T, 1>& y) {
    if (!kernels::is_power_of_two(n) || (n >= 2 && !half_length_fits(n, cosTable, sinTable))) {
        y.set_size(0);
        return;
    }
    radix2_forward(x, n, {cosTable.data(), sinTable.data(), 2, kernels::default_path(), nullptr}, y);
}

void doHalfLengthRadix2(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y, int n,
                        const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable) {
    if (!half_length_fits(n, cosTable, sinTable)) {
        y.set_size(0);
        return;
    }
    if (y.numel() != n) {
        y.set_size(n);
        for (creal_T& v : y) v = {0.0, 0.0};
    }
    half_length_transform(x, y, n, {cosTable.data(), sinTable.data(), 2, kernels::default_path(), nullptr});
}

}  // namespace numeric::coder::internal
