#include "numeric/conditioning/zoom_dft.h"

#include <cmath>
#include <vector>

#include "numeric/conditioning/rotated_sum.h"
#include "numeric/conditioning/sample_count.h"
#include "numeric/stats/colon.h"

namespace numeric::coder {
namespace {

// Below this many cos/sin pairs (about 3 ms on one core) a call stays on its
// own thread: waking and joining a team costs more than it saves, most of
// all on a machine whose cores are busy with other work.
constexpr double kParallelPairs = 262144.0;

bool is_whole(double v) { return std::floor(v) == v; }

template <typename Sample>
void zoom_dft(const array<Sample, 2>& x, double dt, double f1, double step, double f2, double N,
              array<creal_T, 2>& S) {
    const std::int32_t n = zoom_dft_point_count(f1, step, f2);
    // Computed apart from S, which may be the record itself.
    array<creal_T, 2> result;
    result.set_size(1, n);
    for (creal_T& v : result) v = {0.0, 0.0};

    const std::int32_t samples = internal::samples_used(N, x.numel());
    if (std::isfinite(f1) && std::isfinite(f2) && std::isfinite(step) && samples > 0 && n > 0) {
        const Sample* xs = x.data();
        creal_T* out = result.data();
        // Points are handed out one at a time so that a core the machine
        // lends to others holds up no more than its current point.
        const bool parallel =
            n > 1 && static_cast<double>(n) * static_cast<double>(samples) >= kParallelPairs;
#pragma omp parallel if (parallel)
        {
            std::vector<double> c(static_cast<std::size_t>(samples));
            std::vector<double> s(static_cast<std::size_t>(samples));
#pragma omp for schedule(dynamic)
            for (std::int32_t i = 0; i < n; ++i) {
                const double w = kTwoPi * (static_cast<double>(i) * step + f1);
                for (std::int32_t k = 0; k < samples; ++k) {
                    const double phase = static_cast<double>(k + 1) * w * dt;
                    c[k] = std::cos(phase);
                    s[k] = std::sin(phase);
                }
                out[i] = internal::rotated_sum(
                    samples, [xs](std::int32_t k) { return xs[k]; },
                    [&c](std::int32_t k) { return c[k]; }, [&s](std::int32_t k) { return s[k]; });
            }
        }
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
        return std::isinf(step) || f1 == f2 ? 1 : 0;
    }
    if (std::isinf(step)) {
        return 1;
    }
    if (is_whole(f1) && is_whole(step)) {
        const double count = std::trunc((f2 - f1) / step) + 1.0;
        return count < 2147483648.0 ? static_cast<std::int32_t>(count) : 0;
    }
    array<double, 2> grid;
    eml_float_colon(f1, step, f2, grid);
    return grid.size(1);
}

void cor_for(const array<creal_T, 2>& x, double dt, double f1, double step, double f2, double N,
             array<creal_T, 2>& S) {
    zoom_dft(x, dt, f1, step, f2, N, S);
}

void cor_for(const array<double, 2>& x, double dt, double f1, double step, double f2, double N,
             array<creal_T, 2>& S) {
    zoom_dft(x, dt, f1, step, f2, N, S);
}

}  // namespace numeric::coder
