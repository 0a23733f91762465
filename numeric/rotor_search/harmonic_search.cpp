// The converter-fed search scored by harmonics. A converter-fed machine may
// run anywhere in a wide band, where a low-frequency component of the
// velocity (a structural resonance, a process beat) can be stronger than a
// weak shaft line. The shaft line has harmonics and its candidate explains
// them; a lone line does not. Each candidate of the grid is scored by how
// far its lines stand out of the amplitude spectrum of the whole record:
// twice the 1x line, once the 2x and 3x lines, less the lines at 0.5x,
// 1.5x and 2.5x, which a true shaft frequency does not have but its double
// does (the shaft's own 1x and 3x); the fundamental counts twice, so that a
// lone shaft line is not taken for the 2x line of half its frequency.
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/search_bands.h"
#include "numeric/rotor_search/search_steps.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/extrema.h"
#include "numeric/vibration_parameters/spectrum_lines.h"

namespace numeric::coder {
namespace {

// A line is the strongest within one line spacing of its frequency; how
// far it stands out is judged against the spectrum within 10 Hz of it.
constexpr double kWindowLines = 1.0;
constexpr double kNeighbourhood = 10.0;

// Orders of the candidate read with their weights, in the order summed.
struct Order {
    double order;
    double weight;
};
constexpr Order kOrders[] = {{1.0, 2.0}, {2.0, 1.0}, {3.0, 1.0}, {0.5, -1.0}, {1.5, -1.0}, {2.5, -1.0}};

struct Spectrum {
    array<double, 1> a;
    array<double, 1> f;
};

// The prominence of the line at f; NaN when it cannot be judged.
double prominence(const Spectrum& s, double f) { return line_prominence(s.a, s.f, f, kWindowLines, kNeighbourhood); }

// log of the prominence at f, 0 for a line that does not stand out (or
// cannot be judged).
double log_prominence(const Spectrum& s, double f) {
    const double p = prominence(s, f);
    return p > 1.0 ? std::log(p) : 0.0;
}

double score(const Spectrum& s, double f) {
    double total = 0.0;
    for (const Order& o : kOrders) total = total + o.weight * log_prominence(s, o.order * f);
    return total;
}

}  // namespace

void search_rotor_frequency_harmonic(const array<double, 2>& x, double fs, double p, double* frequency,
                                     double* amplitude, double* level, double* peak_flag) {
    const internal::SearchBand* band = internal::converter_band(p);
    *frequency = 0.0;
    *amplitude = 0.0;
    *level = 0.0;
    *peak_flag = 1.0;
    if (band == nullptr) return;
    *level = rtNaN;
    if (!(std::isfinite(fs) && fs > 0.0)) return;

    Spectrum s;
    array<double, 1> column;
    const std::int32_t n = x.numel();
    column.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) column[k] = x[k];
    one_sided_amplitude_spectrum(column, fs, s.a, s.f);

    std::vector<double> scores(static_cast<std::size_t>(band->points));
    for (std::int32_t i = 0; i < band->points; ++i) {
        scores[static_cast<std::size_t>(i)] = score(s, internal::grid_frequency(*band, i + 1));
    }
    double best = 0.0;
    std::int32_t index = 1;
    internal::maximum(scores.data(), band->points, &best, &index);
    const double f = internal::grid_frequency(*band, index);
    *frequency = f;
    *amplitude = window_line(s.a, s.f, f, kWindowLines).amplitude;
    *level = 20.0 * std::log10(prominence(s, f));
    *peak_flag = internal::peak_flag(*band, scores, index);
}

}  // namespace numeric::coder
