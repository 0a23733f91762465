/*
 * Evaluates the zoom-DFT grid of cor_for in one of two ways. The chirp-z transform is used when
 * the context chooses it and the transform accepts the record; otherwise direct sums build each
 * value block by block from its own cosines and sines. zoom_dft_point_count fixes the grid size
 * before any sum, and a non-finite grid or a record with no usable samples yields zeros of that
 * size. zoom_dft_work gives the cost estimate that callers use to share grids among cores.
 */
#include "numeric/conditioning/zoom_dft.h"

#include <cmath>

#include "numeric/conditioning/rotated_sum.h"
#include "numeric/conditioning/sample_count.h"
#include "numeric/core/parallel_values.h"
#include "numeric/fft/fft.h"
#include "numeric/stats/colon.h"

namespace numeric::coder {
namespace {

// Also true for infinities and false for NaN; it is reached only with finite values.
bool is_whole(double v) { return std::floor(v) == v; }

// V(f) at w = 2 pi f (samples >= 1), block by block as the sum takes them:
// the cosines and sines of a block's phases first, then its products summed
// from the block's first one, each block sum added to the first. No row of
// the whole record is kept.
template <typename Sample>
creal_T grid_value(const Sample* x, std::int32_t samples, double w, double dt) {
    double c[kSumBlock];
    double s[kSumBlock];
    creal_T total{0.0, 0.0};
    for (std::int32_t offset = 0; offset < samples; offset += kSumBlock) {
        const std::int32_t length = samples - offset < kSumBlock ? samples - offset : kSumBlock;
        for (std::int32_t k = 0; k < length; ++k) {
            // Sample indices count from 1, and the product runs (index * w) * dt in that order,
            // matching the stated formula for V(f) so the rounding agrees.
            const double phase = static_cast<double>(offset + k + 1) * w * dt;
            c[k] = std::cos(phase);
            s[k] = std::sin(phase);
        }
        const creal_T block = internal::rotated_block_sum(x + offset, c, s, length);
        // The first block is taken as it is, not added to 0 + 0j, so a sum of -0 keeps its sign.
        if (offset == 0) {
            total = block;
        } else {
            total.re += block.re;
            total.im += block.im;
        }
    }
    return total;
}

// The grid's n values summed directly, each in one thread.
template <typename Sample>
void direct_grid(const Sample* x, std::int32_t samples, double f1, double step, double dt, std::int32_t n,
                 creal_T* out) {
    internal::for_each_value(n, static_cast<double>(samples), [=](std::int32_t i) {
        // Each index i writes only out[i], so no two values share an output slot.
        out[i] = grid_value(x, samples, kTwoPi * (static_cast<double>(i) * step + f1), dt);
    });
}

template <typename Sample>
void zoom_dft(const array<Sample, 2>& x, double dt, double f1, double step, double f2, double N, array<creal_T, 2>& S,
              const TransformContext& context) {
    const std::int32_t n = zoom_dft_point_count(f1, step, f2);
    // Computed apart from S, which may be the record itself.
    array<creal_T, 2> result;
    result.set_size(1, n);

    const std::int32_t samples = internal::samples_used(N, x.numel());
    // A NaN grid still has one point, and an infinite-edge grid has up to one; these stay zero, as
    // does every grid when N yields no samples.
    const bool evaluated = std::isfinite(f1) && std::isfinite(f2) && std::isfinite(step) && samples > 0 && n > 0;
    if (evaluated) {
        zoom_grid(
            context, [&] { return chirp_z(x, samples, f1, step, dt, n, result, context); },
            [&] { direct_grid(x.data(), samples, f1, step, dt, n, result.data()); });
    } else {
        for (creal_T& v : result) v = {0.0, 0.0};
    }
    S = std::move(result);
}

}  // namespace

std::int32_t zoom_dft_point_count(double f1, double step, double f2) {
    if (std::isnan(f1) || std::isnan(f2) || std::isnan(step)) {
        return 1;
    }
    if (f1 > f2 || step <= 0.0) {
        return 0;
    }
    if (std::isinf(f1) || std::isinf(f2)) {
        // With edges -inf and inf, f1 == f2 is false, so only an infinite step gives a point.
        return std::isinf(step) || f1 == f2 ? 1 : 0;
    }
    if (std::isinf(step)) {
        return 1;
    }
    if (is_whole(f1) && is_whole(step)) {
        // For f1 = 10, step = 2 and f2 = 15: trunc(2.5) + 1 = 3 points, namely 10, 12 and 14.
        const double count = std::trunc((f2 - f1) / step) + 1.0;
        // Counts that do not fit an int32 give an empty grid.
        return count < 2147483648.0 ? static_cast<std::int32_t>(count) : 0;
    }
    array<double, 2> grid;
    // Grids with a fractional start or step take their length from eml_float_colon instead of the
    // quotient.
    eml_float_colon(f1, step, f2, grid);
    return grid.size(1);
}

double zoom_dft_work(std::int32_t samples, std::int32_t points, const TransformContext& context) {
    const double n = static_cast<double>(samples > 0 ? samples : 0);
    const double m = static_cast<double>(points > 0 ? points : 0);
    if (context.grids() == TransformContext::Grids::direct_sums) return n * m;
    // L is the power of two at or above n + m - 1. For n = 1000 and m = 25, L = 1024 and the work
    // is 2560 + 1025 = 3585; when n + m <= 1, L = 1 and the work is n + m.
    const double length = std::exp2(std::ceil(std::log2(n + m > 1.0 ? n + m - 1.0 : 1.0)));
    return length * std::log2(length) / 4.0 + n + m;
}

void cor_for(const array<creal_T, 2>& x, double dt, double f1, double step, double f2, double N, array<creal_T, 2>& S,
             const TransformContext& context) {
    zoom_dft(x, dt, f1, step, f2, N, S, context);
}

void cor_for(const array<double, 2>& x, double dt, double f1, double step, double f2, double N, array<creal_T, 2>& S,
             const TransformContext& context) {
    zoom_dft(x, dt, f1, step, f2, N, S, context);
}

}  // namespace numeric::coder
