// Chirp-z transform on a frequency grid (Bluestein's identity
// k i = (k^2 + i^2 - (k - i)^2) / 2): the grid sum becomes one circular
// convolution of the chirp-weighted record with a chirp kernel, carried out
// by the library's inverse transform alone (the default one or, for the
// mixed-radix setting, the mixed-radix one). With G(v) = L * ifft(v), the
// transform with a positive exponent, G(a (*) h) = G(a) G(h), and the
// inverse of G is conj(ifft(conj(.))).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "numeric/fft/chirp_z_wide.h"
#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/fft/mixed_radix_plan.h"
#include "numeric/fft/shared_plans.h"

namespace numeric::coder {
namespace {

// The kernel of one grid: L times the positive-exponent transform of the
// chirp e^(j phi d^2 / 2), d = t - 1, laid out on the L-point circle with
// t = p at positions p < points and t = p - L above them. Every record of
// at most L - points + 1 samples reads only those positions, so the kernel
// depends on phi, L and the point count alone.
struct Kernel {
    double phi;
    int length;
    int points;
    std::vector<creal_T> spectrum;
    // e^(-j phi i^2 / 2), i < points: the weights of the grid's values.
    std::vector<creal_T> outputChirp;
    // For the mixed-radix setting, e^(-j phi k^2 / 2), k = 1 ... L - points + 1
    // (at k - 1): the part of the record's weights that depends on the
    // grid's step alone.
    std::vector<creal_T> inputChirp;
};

// The work row of the thread's transforms, kept at the largest size the
// thread has needed: every entry is written before it is read.
thread_local std::vector<creal_T> kept_row;

// e^(-j angle) as cos - j sin.
creal_T unit(double angle) { return {std::cos(angle), -std::sin(angle)}; }

// The inverse transform of the grids: the mixed-radix one where `mixed`.
void inverse(coder::array<creal_T, 1>& row, bool mixed) {
    if (mixed) {
        mixed_radix_ifft(row, row);
    } else {
        ifft(row, row);
    }
}

Kernel make_kernel(double phi, int length, int points, bool mixed) {
    Kernel kernel{phi, length, points, std::vector<creal_T>(static_cast<std::size_t>(length)), {}, {}};
    const double half_phi = phi / 2.0;
    for (int i = 0; i < points; ++i) {
        const double index = static_cast<double>(i);
        kernel.outputChirp.push_back(unit(half_phi * index * index));
    }
    if (mixed) {
        for (int k = 1; k <= length - points + 1; ++k) {
            const double index = static_cast<double>(k);
            kernel.inputChirp.push_back(unit(half_phi * index * index));
        }
    }
    for (int p = 0; p < length; ++p) {
        const double d = static_cast<double>(p < points ? p - 1 : p - length - 1);
        const double angle = half_phi * d * d;
        kernel.spectrum[static_cast<std::size_t>(p)] = {std::cos(angle), std::sin(angle)};
    }
    coder::array<creal_T, 1> row(kernel.spectrum.data(), length);
    inverse(row, mixed);
    // L * L * ifft = L * G: for a power of two the scaling is exact.
    const double scale = static_cast<double>(length) * static_cast<double>(length);
    for (creal_T& v : kernel.spectrum) v = {v.re * scale, v.im * scale};
    return kernel;
}

std::size_t kernel_bytes(const Kernel& k) {
    return sizeof(Kernel) + (k.spectrum.size() + k.outputChirp.size() + k.inputChirp.size()) * sizeof(creal_T);
}

// The kernel of the grid, made or kept in the process's store of prepared
// items. A kept kernel holds the same values as a new one: the result never
// depends on the store.
std::shared_ptr<const Kernel> kernel_of(double phi, int length, int points, bool mixed) {
    using Kind = internal::PlanKey::Kind;
    const internal::PlanKey key{mixed ? Kind::grid_kernel_mixed_radix : Kind::grid_kernel, length, points, phi, 0};
    return internal::shared_plan_of<Kernel>(key, [&key, mixed](unsigned) {
        auto kernel = std::make_shared<const Kernel>(make_kernel(key.step, key.length, key.points, mixed));
        return internal::MadePlan{kernel, kernel_bytes(*kernel)};
    });
}

// The smallest power of two not below `needed` (>= 1), or where `mixed` the
// smallest length of factors 2, 3 and 5; 0 when it would exceed the longest
// transform.
int convolution_length(long long needed, bool mixed) {
    long long length = 1;
    if (mixed) {
        length = internal::smooth_length(needed);
    } else {
        while (length < needed) length *= 2;
    }
    return length == 0 || length > kMaxTransformLength ? 0 : static_cast<int>(length);
}

bool finite(const creal_T& v) { return std::isfinite(v.re) && std::isfinite(v.im); }

bool finite(double v) { return std::isfinite(v); }

creal_T weighted(const creal_T& x, const creal_T& w) { return {x.re * w.re - x.im * w.im, x.re * w.im + x.im * w.re}; }

creal_T weighted(double x, const creal_T& w) { return {x * w.re, x * w.im}; }

// row[k] = x[k] e^(-j (k + 1) theta) e^(-j phi (k + 1)^2 / 2), k < n, the
// second factor from chirp: the first as e^(-j k0 theta) e^(-j l theta),
// k + 1 = k0 + l, l < kBlock, so that a record of n samples takes about
// n / kBlock + kBlock cosines and sines in place of n. Each factor within a
// few units of rounding of the angle's own, as the mixed-radix setting
// allows.
constexpr int kBlock = 128;

template <typename Sample>
void weigh_by_parts(const Sample* x, std::int32_t n, double theta, const creal_T* chirp, creal_T* row) {
    creal_T fine[kBlock];
    for (int l = 0; l < kBlock; ++l) fine[l] = unit(static_cast<double>(l) * theta);
    const bool wide = internal::kernels::default_path() == internal::kernels::Path::wide;
    for (std::int32_t k0 = 0; k0 < n; k0 += kBlock) {
        const creal_T coarse = unit(static_cast<double>(k0 + 1) * theta);
        const std::int32_t end = std::min(n, k0 + kBlock);
        std::int32_t k = k0;
        if (wide) k += internal::weigh_block_wide(x + k0, end - k0, coarse, fine, chirp + k0, row + k0);
        for (; k < end; ++k) row[k] = weighted(x[k], weighted(weighted(coarse, fine[k - k0]), chirp[k]));
    }
}

template <typename Sample>
bool grid_transform(const array<Sample, 2>& x, std::int32_t samples, double f1, double step, double dt,
                    std::int32_t points, array<creal_T, 2>& S, bool mixed) {
    if (!std::isfinite(f1) || !std::isfinite(step) || !std::isfinite(dt)) return false;
    const std::int32_t n = std::clamp(samples, 0, x.numel());
    const std::int32_t m = points > 0 ? points : 0;
    const int length = convolution_length(static_cast<long long>(n) + m - 1, mixed);
    if (length == 0) return false;
    const Sample* xs = x.data();
    for (std::int32_t k = 0; k < n; ++k) {
        if (!finite(xs[k])) return false;
    }
    S.set_size(1, m);
    if (n == 0 || m == 0) {
        for (creal_T& v : S) v = {0.0, 0.0};
        return true;
    }
    // theta: the angle per sample of f1; phi: the angle per sample and grid step.
    const double theta = kTwoPi * f1 * dt;
    const double phi = kTwoPi * step * dt;
    const double half_phi = phi / 2.0;
    const std::shared_ptr<const Kernel> kernel = kernel_of(phi, length, m, mixed);

    // The record weighted by e^(-j (k theta + phi k^2 / 2)), k = 1 ... n.
    if (kept_row.size() < static_cast<std::size_t>(length)) kept_row.resize(static_cast<std::size_t>(length));
    creal_T* row = kept_row.data();
    if (mixed) {
        weigh_by_parts(xs, n, theta, kernel->inputChirp.data(), row);
    } else {
        for (std::int32_t k = 0; k < n; ++k) {
            const double index = static_cast<double>(k + 1);
            row[k] = weighted(xs[k], unit(index * (theta + half_phi * index)));
        }
    }
    std::fill(row + n, row + length, creal_T{0.0, 0.0});

    coder::array<creal_T, 1> view(row, length);
    inverse(view, mixed);
    const creal_T* q = kernel->spectrum.data();
    const bool wide = internal::kernels::default_path() == internal::kernels::Path::wide;
    for (int p = wide ? internal::conjugate_products_wide(row, q, length) : 0; p < length; ++p) {
        const creal_T v = weighted(row[p], q[p]);
        row[p] = {v.re, -v.im};
    }
    inverse(view, mixed);
    // S_i = e^(-j phi i^2 / 2) conj(row_i).
    const creal_T* chirp = kernel->outputChirp.data();
    for (std::int32_t i = wide ? internal::conjugate_weighted_wide(row, chirp, m, S.data()) : 0; i < m; ++i) {
        S[i] = weighted(creal_T{row[i].re, -row[i].im}, chirp[i]);
    }
    return true;
}

// The convolution's transforms as the context chooses them.
bool mixed_radix(const TransformContext& context) {
    return context.transforms() == TransformContext::Transforms::mixed_radix;
}

}  // namespace

bool chirp_z(const array<creal_T, 2>& x, std::int32_t samples, double f1, double step, double dt, std::int32_t points,
             array<creal_T, 2>& S, const TransformContext& context) {
    return grid_transform(x, samples, f1, step, dt, points, S, mixed_radix(context));
}

bool chirp_z(const array<double, 2>& x, std::int32_t samples, double f1, double step, double dt, std::int32_t points,
             array<creal_T, 2>& S, const TransformContext& context) {
    return grid_transform(x, samples, f1, step, dt, points, S, mixed_radix(context));
}

}  // namespace numeric::coder
