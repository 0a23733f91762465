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
#include "numeric/rotor_search/search_rules.h"
#include "numeric/rotor_search/series_speed.h"
#include "numeric/rotor_search/series_sums.h"
#include "numeric/spectral/spectral.h"
#include "numeric/vibration_parameters/bearing_lines.h"

namespace numeric::coder {
namespace {

using internal::BearingSeries;
using internal::FamilyEvidence;
using internal::kFamilyHarmonics;
using internal::kMostCandidates;
using internal::kSlip;
using internal::SeriesPlace;
using internal::ShaftRange;

constexpr std::int32_t kHarmonics = kFamilyHarmonics;
// A bearing series' weight beside the shaft's own lines: half in the
// velocity spectrum; where the envelope spectrum is given, whole there and
// a quarter in the velocity spectrum, whose bearing lines are the
// envelope's seen less clearly (and, in the dense line comb of a large
// fault, found at almost any order).
constexpr double kBearingWeight = 0.5;
constexpr double kSpectrumBearingWeight = 0.25;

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

Scores score_candidates(const Evidence& evidence, const ShaftRange& r, const ShaftBearing& bearing) {
    const FamilyEvidence& e = evidence.spectrum;
    const double width = r.high - r.low;
    const double step = internal::candidate_step(e.spacing(), r);
    const auto count = static_cast<std::size_t>(std::floor(width / step)) + 1;
    Scores s;
    s.candidates.resize(count);
    s.scores.resize(count);
    const internal::BearingVotes spectrum_votes(e, internal::bearing_series(bearing, SeriesPlace::spectrum), r.low,
                                                r.high, step, kMostCandidates, internal::SeriesScore::harmonics);
    std::vector<internal::BearingVotes> envelope_votes;
    if (evidence.envelope != nullptr) {
        envelope_votes.emplace_back(*evidence.envelope, internal::bearing_series(bearing, SeriesPlace::envelope), r.low,
                                    r.high, step, kMostCandidates, internal::SeriesScore::harmonics_less_parts);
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

ShaftFamily decide(const FamilyEvidence& e, const Scores& s) {
    const internal::Decision d = internal::decide(s.candidates, s.scores, internal::kConvincingScore);
    ShaftFamily family{0.0, d.score, d.runner_up, d.convincing};
    if (family.known) family.frequency = internal::refined_fundamental(e, s.candidates[d.best], kHarmonics);
    return family;
}

// The search, on the prewhitened envelope spectrum es (bins envelope_df
// apart) as well where es is given.
ShaftFamily search(const array<double, 2>& x, double fs, const ShaftSearch& search, const array<double, 1>* es,
                   double envelope_df) {
    const ShaftFamily none{0.0, 0.0, 0.0, false};
    const std::int32_t n = x.numel();
    if (!(std::isfinite(fs) && fs > 0.0) || n < 2) return none;
    const ShaftRange range = internal::shaft_range(search, fs);
    if (!(range.low > 0.0) || !(range.high > range.low)) return none;

    array<double, 1> column;
    column.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) column[k] = x[k];
    array<double, 1> a;
    array<double, 1> f;
    one_sided_amplitude_spectrum(column, fs, a, f);
    const double df = f[1] - f[0];
    const std::vector<BearingSeries> series = internal::bearing_series(search.bearing, SeriesPlace::spectrum);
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
    ShaftFamily found = decide(
        without_mains, score_candidates({without_mains, envelope_without_mains ? &*envelope_without_mains : nullptr},
                                        range, search.bearing));
    if (!found.known && found.score < internal::kConvincingScore) {
        // Then a shaft on the mains shows its own line there: a winner of
        // the mains' lines without a line at its fundamental is another
        // line's half or third.
        const ShaftFamily second =
            decide(with_mains, score_candidates({with_mains, envelope_with_mains ? &*envelope_with_mains : nullptr},
                                                range, search.bearing));
        if (second.known && with_mains.at(second.frequency) > 0.0) found = second;
    }
    // No convincing shaft: the bearing's own series may still name one.
    if (found.known || !search.bearing_series || !envelope_without_mains) return found;
    const ShaftFamily implied = internal::series_speed(*envelope_without_mains, without_mains, range, search.bearing);
    return implied.known ? implied : found;
}

}  // namespace

ShaftFamily search_shaft_family(const array<double, 2>& x, double fs, const ShaftSearch& s) {
    return search(x, fs, s, nullptr, 0.0);
}

ShaftFamily search_shaft_family(const array<double, 2>& x, double fs, const ShaftSearch& s, const array<double, 1>& es,
                                const array<double, 1>& ef) {
    const bool usable = es.size(0) >= 2 && ef.size(0) == es.size(0);
    const double df = usable ? ef[1] - ef[0] : 0.0;
    return search(x, fs, s, std::isfinite(df) && df > 0.0 ? &es : nullptr, df);
}

}  // namespace numeric::coder
