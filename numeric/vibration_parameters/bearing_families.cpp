#include "numeric/vibration_parameters/bearing_families.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "numeric/vibration_parameters/spectrum_lines.h"

namespace numeric::coder {
namespace {

// The bearing lines' windows and neighbourhood, as their prominences are
// read.
constexpr double kWindowLines = 5.0;
constexpr double kNeighbourhood = 10.0;
// A line of a pattern lies where its family puts it, to the line spacing
// its own line was measured to: it is read within two line spacings.
constexpr double kPatternLines = 2.0;
// A line is another family's where it lies within one and a half line
// spacings of a line of that family's pattern: each is measured to its bin,
// and the pattern's line to its family's bin times its order.
constexpr double kSameLine = 1.5;
// A pattern's lines: those of the family's first two lines, where its
// modulation shows most.
constexpr std::int32_t kPatternOrders = 2;

// The spectrum and the defect frequencies at the rotor frequency.
struct Reading {
    const array<double, 1>& es;
    const array<double, 1>& f;
    double df;
    double fr;
    BearingFrequencies at;

    double prominence(double x, double w) const { return line_prominence(es, f, x, w, kNeighbourhood); }
    // The frequency of the bin of the window line of x; NaN for none.
    double line(double x) const {
        const std::int32_t k = window_line_bin(es, f, x, kWindowLines);
        return k < 0 ? std::nan("") : f[k];
    }
    bool shows(double x) const { return prominence(x, kPatternLines) >= kPatternShows; }
    // Whether sidebands `spacing` apart fall outside the window of their
    // line, so that a sideband's window does not hold the line itself.
    bool resolves(double spacing) const { return spacing > 2.0 * kPatternLines * df; }
    // Whether a sideband of the first lines of the series at `line` shows,
    // the sidebands `spacing` apart, those on which `explained` holds left
    // out.
    template <typename Explained>
    bool sideband_shows(double line, double spacing, Explained explained) const {
        if (!resolves(spacing)) return false;
        for (std::int32_t h = 1; h <= kPatternOrders; ++h) {
            for (const double side : {-spacing, spacing}) {
                const double x = static_cast<double>(h) * line + side;
                if (shows(x) && !explained(x)) return true;
            }
        }
        return false;
    }
};

struct Family {
    BearingFamily family;
    double prominence;  // NaN where the line was not measured
    double line;        // Hz: the bin of its line; NaN for none
    bool set_aside;
};

// Whether x lies on a line of the pattern of family g: its first two lines
// with sidebands at the rate of its modulation (the outer race's at the
// shaft, which its load and imbalance may show), up to the lowest sideband
// of the inner race's first line.
bool on_pattern(const Reading& r, const Family& g, double x) {
    double spacing = r.fr;
    std::int32_t sidebands = 1;
    if (g.family == BearingFamily::inner_race) {
        // Its order, within what any rolling bearing's inner race reaches.
        constexpr double kHighestOrder = 64.0;
        const double order = std::floor(r.at.bpfi / r.fr);
        sidebands = order >= 0.0 && order <= kHighestOrder ? static_cast<std::int32_t>(order) : 0;
    } else if (g.family == BearingFamily::ball) {
        spacing = r.at.ftf;
    }
    for (std::int32_t h = 1; h <= kPatternOrders; ++h) {
        for (std::int32_t k = -sidebands; k <= sidebands; ++k) {
            const double line = static_cast<double>(h) * g.line + static_cast<double>(k) * spacing;
            if (std::abs(line - x) <= kSameLine * r.df) return true;
        }
    }
    return false;
}

// Whether family g, standing out and not set aside, can explain a weaker
// family's lines.
bool explains(const Family& g, double weaker) {
    return !g.set_aside && g.prominence >= kStandsOut && g.prominence > weaker;
}

using Families = std::array<Family, 3>;

bool pattern_shows(const Reading& r, const Family& fam, const Families& all) {
    switch (fam.family) {
        case BearingFamily::outer_race: return r.shows(2.0 * fam.line) || r.shows(3.0 * fam.line);
        case BearingFamily::inner_race: return r.sideband_shows(fam.line, r.fr, [](double) { return false; });
        case BearingFamily::ball: {
            // The ball's own line at twice its spin frequency first: only
            // where it stands out do its cage sidebands count, and those a
            // stronger race family explains are that family's.
            if (!(r.prominence(2.0 * r.at.bsf, kWindowLines) >= kStandsOut)) return false;
            const auto a_race_explains = [&](double x) {
                return std::any_of(all.begin(), all.end(), [&](const Family& g) {
                    return g.family != BearingFamily::ball && explains(g, fam.prominence) && on_pattern(r, g, x);
                });
            };
            return r.sideband_shows(r.line(2.0 * r.at.bsf), r.at.ftf, a_race_explains);
        }
        default: return false;
    }
}

}  // namespace

std::uint32_t dismissed_families(const array<double, 1>& es, const array<double, 1>& f, double fr, double d, double D,
                                 double phi, double nb, const BearingLines& lines) {
    std::uint32_t aside = family_bit(BearingFamily::cage);
    if (es.size(0) < 2 || f.size(0) != es.size(0) || !(std::isfinite(fr) && fr > 0.0)) return aside;
    const Reading r{es, f, f[1] - f[0], fr, bearing_defect_frequencies(d, D, phi, nb, fr)};
    // The ball's line: the one of its two its prominence was read from, as
    // larger_present chooses it.
    const double spin = r.prominence(r.at.bsf, kWindowLines);
    const double twice = r.prominence(2.0 * r.at.bsf, kWindowLines);
    const bool second = std::isnan(spin) ? !std::isnan(twice) : twice > spin;
    Families all{{{BearingFamily::outer_race, lines.bpfoProminence, r.line(r.at.bpfo), false},
                  {BearingFamily::inner_race, lines.bpfiProminence, r.line(r.at.bpfi), false},
                  {BearingFamily::ball, lines.bsfProminence, r.line(second ? 2.0 * r.at.bsf : r.at.bsf), false}}};

    // From the strongest down (a line not measured last): a line of a
    // stronger family's pattern is that family's.
    std::array<std::size_t, 3> order{0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return all[a].prominence > all[b].prominence ||
               (std::isnan(all[b].prominence) && !std::isnan(all[a].prominence));
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        Family& fam = all[order[i]];
        for (std::size_t j = 0; j < i && !fam.set_aside; ++j) {
            const Family& g = all[order[j]];
            fam.set_aside = explains(g, fam.prominence) && on_pattern(r, g, fam.line);
        }
    }
    // A family that stands out with its pattern wins over a lone line.
    std::array<bool, 3> patterned{};
    bool any = false;
    for (std::size_t k = 0; k < all.size(); ++k) {
        patterned[k] = !all[k].set_aside && pattern_shows(r, all[k], all);
        any = any || (patterned[k] && all[k].prominence >= kStandsOut);
    }
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (all[k].set_aside || (any && !patterned[k])) aside |= family_bit(all[k].family);
    }
    return aside;
}

}  // namespace numeric::coder
