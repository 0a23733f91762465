// The converter-fed search by the shaft's whole family. A converter-fed
// machine may run anywhere in a wide band, and its strongest low line is
// often not the shaft: a structural resonance, the mains, the outer-race
// ball pass with its harmonics, a line at half the shaft speed. A shaft
// shows as a family: lines at many multiples of its frequency and, where a
// bearing is damaged, the bearing's defect series at fixed orders of it.
// Each candidate is scored by the evidence of its harmonics (weighted
// 1/sqrt(h), so that the low orders, where a shaft shows most, weigh most),
// less the evidence at its half orders (which its half would explain, its
// double not), plus half of the evidence of the bearing series at its
// orders (found within 0.5 % of them, for the rolling elements slip). A
// bearing series thus counts for the shaft it belongs to, and the shaft
// beats the series' own fundamental as soon as it shows a family of its
// own. A winner that does not stand out of the other candidates is no
// answer: the rotor frequency is then unknown.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/rotor_search/family_evidence.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/search_bands.h"
#include "numeric/spectral/spectral.h"
#include "numeric/vibration_parameters/bearing_lines.h"

namespace numeric::coder {
namespace {

using internal::FamilyEvidence;

constexpr std::int32_t kHarmonics = 30;
constexpr double kSlip = 0.005;
constexpr double kBearingWeight = 0.5;
// The confidence rule: the winner's score reaches kConvincingScore and
// exceeds every candidate beyond kRunnerUpDistance of it by the factor
// kMargin. On white noise the best score stays below 2 and the winner's
// lead below about 1.25.
constexpr double kConvincingScore = 5.0;
constexpr double kMargin = 1.15;
constexpr double kRunnerUpDistance = 0.02;
// The candidates lie 1/kHarmonics of a line spacing apart, so that the
// highest harmonic moves by less than a line spacing from one to the next;
// a range (or a grid of series fundamentals) that would need more points
// than this is searched more coarsely.
constexpr double kMostCandidates = 1048576.0;

double harmonic_weight(std::int32_t h) { return 1.0 / std::sqrt(static_cast<double>(h)); }

// The lines h·f, h = 1 ... count.
double harmonic_sum(const FamilyEvidence& e, double f, std::int32_t count = kHarmonics) {
    double sum = 0.0;
    for (std::int32_t h = 1; h <= count; ++h) sum = sum + harmonic_weight(h) * e.at(static_cast<double>(h) * f);
    return sum;
}

// The half orders (h − 1/2)·f.
double half_order_sum(const FamilyEvidence& e, double f) {
    double sum = 0.0;
    for (std::int32_t h = 1; h <= kHarmonics; ++h) {
        sum = sum + harmonic_weight(h) * e.at((static_cast<double>(h) - 0.5) * f);
    }
    return sum;
}

// A bearing series counted for a candidate: its order and how many of its
// lines count.
struct Series {
    double order;
    std::int32_t lines;
};

// The series of the bearing's defect orders: the outer- and inner-race
// ball pass and twice the ball spin (a damaged ball strikes both races)
// with their harmonics, the cage with its first two lines only (its
// harmonics would reach the shaft's own lines, and a candidate 2.5 times
// the shaft would take the shaft's family for its cage series); none for a
// geometry that gives no finite positive orders. An order within the slip
// of one before it is the same series and counts once.
std::vector<Series> bearing_series(const ShaftBearing& b) {
    constexpr std::int32_t kCageLines = 2;
    const bearing_frequencies o = bearing_defect_frequencies(b.d, b.D, b.phi, b.n, 1.0);
    const Series all[] = {{o.bpfo, kHarmonics}, {o.bpfi, kHarmonics}, {2.0 * o.bsf, kHarmonics}, {o.ftf, kCageLines}};
    std::vector<Series> usable;
    for (const Series& s : all) {
        if (!(std::isfinite(s.order) && s.order > 0.0)) continue;
        const bool counted = std::any_of(usable.begin(), usable.end(), [&](const Series& u) {
            return std::abs(s.order - u.order) <= kSlip * u.order;
        });
        if (!counted) usable.push_back(s);
    }
    return usable;
}

// The harmonic sums of the series fundamentals g on a grid of constant
// ratio, and for each the largest within ±kSlip of it.
class SeriesSums {
public:
    SeriesSums(const FamilyEvidence& e, double lowest, double highest, double ratio_step, std::int32_t lines) {
        lowest_ = lowest;
        step_ = ratio_step;
        const double count = std::floor(std::log(highest / lowest) / ratio_step) + 1.0;
        const auto n = static_cast<std::size_t>(count);
        std::vector<double> sums(n);
        for (std::size_t j = 0; j < n; ++j) {
            sums[j] = harmonic_sum(e, lowest * std::exp(static_cast<double>(j) * ratio_step), lines);
        }
        const auto reach = static_cast<std::size_t>(std::ceil(std::log(1.0 + kSlip) / ratio_step));
        largest_.assign(n, 0.0);
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t from = j > reach ? j - reach : 0;
            const std::size_t to = std::min(n - 1, j + reach);
            largest_[j] = *std::max_element(sums.begin() + static_cast<std::ptrdiff_t>(from),
                                            sums.begin() + static_cast<std::ptrdiff_t>(to) + 1);
        }
    }

    // The largest sum of a series within ±kSlip of g (g within the grid).
    double near(double g) const {
        const double j = std::round(std::log(g / lowest_) / step_);
        if (!(j >= 0.0)) return largest_.front();
        const auto index = static_cast<std::size_t>(j);
        return index < largest_.size() ? largest_[index] : largest_.back();
    }

private:
    double lowest_;
    double step_;
    std::vector<double> largest_;
};

struct Range {
    double low;
    double high;
};

// The plant's range where it gives one, else the band of p; none (low 0)
// when neither gives an edge.
Range search_range(const ShaftSearch& s, double fs) {
    const internal::SearchBand* band = internal::converter_band(s.p);
    const bool has_min = std::isfinite(s.min_hz) && s.min_hz > 0.0;
    const bool has_max = std::isfinite(s.max_hz) && s.max_hz > 0.0;
    Range r{0.0, 0.0};
    if (has_min) {
        r.low = s.min_hz;
    } else if (band != nullptr) {
        r.low = band->f0;
    }
    if (has_max) {
        r.high = s.max_hz;
    } else if (band != nullptr) {
        r.high = band->last;
    }
    // A shaft is read from its harmonics: its fundamental lies well below
    // the Nyquist frequency.
    r.high = std::min(r.high, fs / 4.0);
    return r;
}

struct Scores {
    std::vector<double> candidates;
    std::vector<double> scores;
};

Scores score_candidates(const FamilyEvidence& e, const Range& r, const std::vector<Series>& series) {
    const double width = r.high - r.low;
    const double step = std::max(e.spacing() / kHarmonics, width / kMostCandidates);
    const auto count = static_cast<std::size_t>(std::floor(width / step)) + 1;
    Scores s;
    s.candidates.resize(count);
    s.scores.resize(count);
    std::vector<SeriesSums> sums;
    for (const Series& b : series) {
        const double lowest = r.low * b.order * (1.0 - kSlip);
        const double highest = r.high * b.order * (1.0 + kSlip);
        const double ratio_step = std::max(step / r.high, std::log(highest / lowest) / kMostCandidates);
        sums.emplace_back(e, lowest, highest, ratio_step, b.lines);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double f = static_cast<double>(i) * step + r.low;
        double bearing = 0.0;
        for (std::size_t b = 0; b < series.size(); ++b) bearing = bearing + sums[b].near(series[b].order * f);
        s.candidates[i] = f;
        s.scores[i] = harmonic_sum(e, f) - half_order_sum(e, f) + kBearingWeight * bearing;
    }
    return s;
}

// The winner refined from its harmonics: each harmonic h whose line stands
// out 5 times its neighbourhood (which white noise hardly reaches) gives
// its line's frequency, interpolated on the log amplitudes of its
// bin and the two beside it, over h; the estimates are weighted by h² and
// the line's evidence, each harmonic searched around h times the estimate
// of the harmonics below it.
double refined(const FamilyEvidence& e, double f0) {
    const double least = std::log(5.0 / 2.0);
    double f = f0;
    double sum = 0.0;
    double weight = 0.0;
    for (std::int32_t h = 1; h <= kHarmonics; ++h) {
        const double order = static_cast<double>(h);
        const std::int32_t k = e.line_bin(order * f, least);
        if (k < 0) continue;
        const double below = std::log(e.amplitude(k - 1));
        const double at = std::log(e.amplitude(k));
        const double above = std::log(e.amplitude(k + 1));
        const double curvature = below - 2.0 * at + above;
        const double offset = curvature < 0.0 ? 0.5 * (below - above) / curvature : 0.0;
        const double line = (static_cast<double>(k) + offset) * e.spacing();
        const double w = e.evidence(k);
        sum = sum + w * order * line;
        weight = weight + w * order * order;
        f = sum / weight;
    }
    return f;
}

ShaftFamily decide(const FamilyEvidence& e, const Scores& s) {
    const auto best = static_cast<std::size_t>(std::max_element(s.scores.begin(), s.scores.end()) - s.scores.begin());
    const double winner = s.candidates[best];
    ShaftFamily family{0.0, s.scores[best], 0.0, false};
    bool any_other = false;
    for (std::size_t i = 0; i < s.scores.size(); ++i) {
        if (std::abs(s.candidates[i] - winner) <= kRunnerUpDistance * winner) continue;
        if (!any_other || s.scores[i] > family.runner_up) family.runner_up = s.scores[i];
        any_other = true;
    }
    family.known = family.score >= kConvincingScore && family.score >= kMargin * family.runner_up;
    if (family.known) family.frequency = refined(e, winner);
    return family;
}

}  // namespace

ShaftFamily search_shaft_family(const array<double, 2>& x, double fs, const ShaftSearch& search) {
    const ShaftFamily none{0.0, 0.0, 0.0, false};
    const std::int32_t n = x.numel();
    if (!(std::isfinite(fs) && fs > 0.0) || n < 2) return none;
    const Range range = search_range(search, fs);
    if (!(range.low > 0.0) || !(range.high > range.low)) return none;

    array<double, 1> column;
    column.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) column[k] = x[k];
    array<double, 1> a;
    array<double, 1> f;
    one_sided_amplitude_spectrum(column, fs, a, f);
    const double df = f[1] - f[0];
    const std::vector<Series> series = bearing_series(search.bearing);
    double highest = 1.0;
    for (const Series& b : series) highest = std::max(highest, b.order);
    const double top = kHarmonics * highest * (1.0 + kSlip) * range.high;
    const double supply = supply_hz(search.mains);

    // The mains and their harmonics make no shaft of a converter-fed drive
    // unless nothing else makes one.
    const FamilyEvidence without_mains(a, df, top, supply, false);
    const ShaftFamily first = decide(without_mains, score_candidates(without_mains, range, series));
    if (first.known || first.score >= kConvincingScore) return first;
    // Then a shaft on the mains shows its own line there: a winner of the
    // mains' lines without a line at its fundamental is another line's
    // half or third.
    const FamilyEvidence with_mains(a, df, top, supply, true);
    const ShaftFamily second = decide(with_mains, score_candidates(with_mains, range, series));
    return second.known && with_mains.at(second.frequency) > 0.0 ? second : first;
}

}  // namespace numeric::coder
