// The evidence a shaft family is read from: how far each line of the
// record's amplitude spectrum stands out of its neighbourhood, as a log so
// that the lines of a family add up, with the lines of the mains left out
// when the search asks so.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/common.h"

namespace numeric::coder::internal {

class FamilyEvidence {
public:
    // a: the one-sided amplitude spectrum (bins 0, df, 2 df, ...); the
    // evidence is formed for the bins up to top_hz, every line counted.
    FamilyEvidence(const array<double, 1>& a, double df, double top_hz);

    // The same evidence with the mains left out: a bin within one line
    // spacing of a harmonic of supply_hz gives none.
    FamilyEvidence without_mains(double supply_hz) const;

    // The evidence of a line at x Hz: the larger of the two bins around x
    // (floor(x / df) and the next); 0 at or below one line spacing, beyond
    // the bins formed, or where x is not finite.
    double at(double x) const {
        if (!(x > df_) || !std::isfinite(x)) return 0.0;
        const double k = std::floor(x / df_);
        if (!(k + 1.0 < static_cast<double>(log_.size()))) return 0.0;
        return larger_[static_cast<std::size_t>(k)];
    }

    // The bin of the strongest amplitude strictly within one line spacing
    // of x when it is a local maximum of the spectrum whose evidence reaches
    // least, or -1.
    std::int32_t line_bin(double x, double least) const;

    double spacing() const { return df_; }
    double evidence(std::int32_t bin) const { return log_[static_cast<std::size_t>(bin)]; }
    // The bins formed, and for each bin k but the last the larger evidence
    // of k and k + 1, as `at` reads it.
    std::size_t bins() const { return log_.size(); }
    const double* larger_of_pairs() const { return larger_.data(); }
    double amplitude(std::int32_t bin) const { return a_[bin]; }

private:
    // The pairs of neighbouring bins `at` reads, once log_ is formed.
    void pair_bins();

    const array<double, 1>& a_;
    double df_;
    std::vector<double> log_;
    std::vector<double> larger_;  // std::max(log_[k], log_[k + 1])
};

// A fundamental f0 refined from its harmonics 1 ... harmonics: each
// harmonic h whose line stands out 5 times its neighbourhood (which white
// noise hardly reaches) gives its line's frequency, interpolated on the log
// amplitudes of its bin and the two beside it, over h; the estimates are
// weighted by h² and the line's evidence, each harmonic searched around h
// times the estimate of the harmonics below it. f0 itself where no
// harmonic stands out.
double refined_fundamental(const FamilyEvidence& e, double f0, std::int32_t harmonics);

}  // namespace numeric::coder::internal
