// The converter-fed search by the shaft's whole family. A converter-fed
// machine may run anywhere in a wide band, and its strongest low line is
// often not the shaft: a structural resonance, the mains, the outer-race
// ball pass with its harmonics, a line at half the shaft speed. A shaft
// shows as a family: lines at many multiples of its frequency and, where a
// bearing is damaged, the bearing's defect series at fixed orders of it.
// Each candidate is scored by the evidence of its harmonics (weighted
// 1/sqrt(h), so that the low orders, where a shaft shows most, weigh most),
// less the evidence at its half orders (which its half would explain, its
// double not), plus the evidence of the bearing series at its orders
// (found within 0.5 % of them, for the rolling elements slip; an inner-race
// or ball series only with the sidebands of its modulation, at the shaft or
// the cage, without which it is another series at another speed). A
// bearing series thus counts for the shaft it belongs to, and the shaft
// beats the series' own fundamental as soon as it shows a family of its
// own. Where the shaft's own lines are faint, the bearing's series show
// best in the envelope spectrum of the prewhitened record, where the
// bearing reading reads them: given that spectrum, its series vote too,
// each less the lines a series at a half or a third of its fundamental
// would explain. A winner that does not stand out of the other candidates
// is no answer: the rotor frequency is then unknown.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "numeric/rotor_search/bearing_votes.h"
#include "numeric/rotor_search/family_evidence.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/series_sums.h"
#include "numeric/rotor_search/search_bands.h"
#include "numeric/spectral/spectral.h"
#include "numeric/vibration_parameters/bearing_lines.h"

namespace numeric::coder {
namespace {

using internal::FamilyEvidence;
using internal::kFamilyHarmonics;
using internal::kSlip;

constexpr std::int32_t kHarmonics = kFamilyHarmonics;
// A bearing series' weight beside the shaft's own lines: half in the
// velocity spectrum; where the envelope spectrum is given, whole there and
// a quarter in the velocity spectrum, whose bearing lines are the
// envelope's seen less clearly (and, in the dense line comb of a large
// fault, found at almost any order).
constexpr double kBearingWeight = 0.5;
constexpr double kSpectrumBearingWeight = 0.25;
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

using internal::BearingSeries;

// Where a series is read: the velocity spectrum, or the envelope.
enum class Where { spectrum, envelope };

// The series of the bearing's defect orders: the outer-race ball pass
// alone, the inner-race ball pass with sidebands at the shaft and twice the
// ball spin (a damaged ball strikes both races) with sidebands at the cage,
// each with its harmonics; in the velocity spectrum the cage with its first
// two lines only (its harmonics would reach the shaft's own lines, and a
// candidate 2.5 times the shaft would take the shaft's family for its cage
// series). None for a geometry that gives no finite positive orders. An
// order within the slip of one before it is the same series and counts
// once.
std::vector<BearingSeries> bearing_series(const ShaftBearing& b, Where where) {
    constexpr std::int32_t kCageLines = 2;
    const BearingFrequencies o = bearing_defect_frequencies(b.d, b.D, b.phi, b.n, 1.0);
    const BearingSeries all[] = {{o.bpfo, kHarmonics, 0.0},
                                 {o.bpfi, kHarmonics, 1.0},
                                 {2.0 * o.bsf, kHarmonics, o.ftf},
                                 {where == Where::spectrum ? o.ftf : 0.0, kCageLines, 0.0}};
    std::vector<BearingSeries> usable;
    for (const BearingSeries& s : all) {
        if (!(std::isfinite(s.order) && s.order > 0.0 && std::isfinite(s.sideband_order))) continue;
        const bool counted = std::any_of(usable.begin(), usable.end(), [&](const BearingSeries& u) {
            return std::abs(s.order - u.order) <= kSlip * u.order;
        });
        if (!counted) usable.push_back(s);
    }
    return usable;
}

struct Range {
    double low;
    double high;
};

// The plant's range where it gives one, else the band of p; none (low 0)
// when neither gives an edge. A speed the plant knows narrows it to that
// speed's tolerance, within the plant's own edges but not the band's.
Range search_range(const ShaftSearch& s, double fs) {
    const internal::SearchBand* band = internal::converter_band(s.p);
    const bool has_min = std::isfinite(s.min_hz) && s.min_hz > 0.0;
    const bool has_max = std::isfinite(s.max_hz) && s.max_hz > 0.0;
    const bool has_speed = std::isfinite(s.speed_hz) && s.speed_hz > 0.0;
    Range r{0.0, 0.0};
    if (has_speed) {
        r.low = s.speed_hz * (1.0 - kKnownSpeedTolerance);
        r.high = s.speed_hz * (1.0 + kKnownSpeedTolerance);
        if (has_min) r.low = std::max(r.low, s.min_hz);
        if (has_max) r.high = std::min(r.high, s.max_hz);
    } else {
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

// The evidence a search reads: the velocity spectrum's, and the
// prewhitened envelope spectrum's where the caller gives one.
struct Evidence {
    const FamilyEvidence& spectrum;
    const FamilyEvidence* envelope;
};

Scores score_candidates(const Evidence& evidence, const Range& r, const ShaftBearing& bearing) {
    const FamilyEvidence& e = evidence.spectrum;
    const double width = r.high - r.low;
    const double step = std::max(e.spacing() / kHarmonics, width / kMostCandidates);
    const auto count = static_cast<std::size_t>(std::floor(width / step)) + 1;
    Scores s;
    s.candidates.resize(count);
    s.scores.resize(count);
    const internal::BearingVotes spectrum_votes(e, bearing_series(bearing, Where::spectrum), r.low, r.high, step,
                                                kMostCandidates, internal::SeriesScore::harmonics);
    std::vector<internal::BearingVotes> envelope_votes;
    if (evidence.envelope != nullptr) {
        envelope_votes.emplace_back(*evidence.envelope, bearing_series(bearing, Where::envelope), r.low, r.high, step,
                                    kMostCandidates, internal::SeriesScore::harmonics_less_parts);
    }
    for (std::size_t i = 0; i < count; ++i) s.candidates[i] = static_cast<double>(i) * step + r.low;
    // Each candidate's harmonics less its half orders.
    std::vector<double> half_orders(count);
    internal::order_sums(e, s.candidates.data(), count, kHarmonics, 0.0, s.scores.data());
    internal::order_sums(e, s.candidates.data(), count, kHarmonics, 0.5, half_orders.data());
    for (std::size_t i = 0; i < count; ++i) {
        const double f = s.candidates[i];
        s.scores[i] = s.scores[i] - half_orders[i];
        if (envelope_votes.empty()) {
            s.scores[i] = s.scores[i] + kBearingWeight * spectrum_votes.at(f);
        } else {
            s.scores[i] = s.scores[i] + kSpectrumBearingWeight * spectrum_votes.at(f) + envelope_votes.front().at(f);
        }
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

// The search, on the prewhitened envelope spectrum es (bins envelope_df
// apart) as well where es is given.
ShaftFamily search(const array<double, 2>& x, double fs, const ShaftSearch& search, const array<double, 1>* es,
                   double envelope_df) {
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
    const std::vector<BearingSeries> series = bearing_series(search.bearing, Where::spectrum);
    double highest = 1.0;
    for (const BearingSeries& b : series) highest = std::max(highest, b.order);
    const double top = kHarmonics * highest * (1.0 + kSlip) * range.high;
    const double supply = supply_hz(search.mains);

    // The evidence of the spectrum and, where it is given, of the envelope
    // over the same lines, each formed once: the evidence without the mains
    // is a copy with their lines left out.
    const FamilyEvidence with_mains(a, df, top);
    std::optional<FamilyEvidence> envelope_with_mains;
    if (es != nullptr) envelope_with_mains.emplace(*es, envelope_df, top);

    // The mains and their harmonics make no shaft of a converter-fed drive
    // unless nothing else makes one.
    const FamilyEvidence without_mains = with_mains.without_mains(supply);
    std::optional<FamilyEvidence> envelope_without_mains;
    if (envelope_with_mains) envelope_without_mains.emplace(envelope_with_mains->without_mains(supply));
    const ShaftFamily first = decide(
        without_mains,
        score_candidates({without_mains, envelope_without_mains ? &*envelope_without_mains : nullptr}, range,
                         search.bearing));
    if (first.known || first.score >= kConvincingScore) return first;
    // Then a shaft on the mains shows its own line there: a winner of the
    // mains' lines without a line at its fundamental is another line's
    // half or third.
    const ShaftFamily second = decide(
        with_mains, score_candidates({with_mains, envelope_with_mains ? &*envelope_with_mains : nullptr}, range,
                                     search.bearing));
    return second.known && with_mains.at(second.frequency) > 0.0 ? second : first;
}

}  // namespace

ShaftFamily search_shaft_family(const array<double, 2>& x, double fs, const ShaftSearch& s) {
    return search(x, fs, s, nullptr, 0.0);
}

ShaftFamily search_shaft_family(const array<double, 2>& x, double fs, const ShaftSearch& s,
                                const array<double, 1>& es, const array<double, 1>& ef) {
    const bool usable = es.size(0) >= 2 && ef.size(0) == es.size(0);
    const double df = usable ? ef[1] - ef[0] : 0.0;
    return search(x, fs, s, std::isfinite(df) && df > 0.0 ? &es : nullptr, df);
}

}  // namespace numeric::coder
