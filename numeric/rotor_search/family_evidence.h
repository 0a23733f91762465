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
    // evidence is formed for the bins up to top_hz. A bin within one line
    // spacing of a harmonic of supply_hz gives no evidence unless
    // count_mains is set.
    FamilyEvidence(const array<double, 1>& a, double df, double top_hz, double supply_hz, bool count_mains);

    // The evidence of a line at x Hz: the larger of the two bins around x
    // (floor(x / df) and the next); 0 at or below one line spacing, beyond
    // the bins formed, or where x is not finite.
    double at(double x) const {
        if (!(x > df_) || !std::isfinite(x)) return 0.0;
        const double k = std::floor(x / df_);
        if (!(k + 1.0 < static_cast<double>(log_.size()))) return 0.0;
        const auto bin = static_cast<std::size_t>(k);
        return std::max(log_[bin], log_[bin + 1]);
    }

    // The bin of the strongest amplitude strictly within one line spacing
    // of x when it is a local maximum of the spectrum whose evidence reaches
    // least, or -1.
    std::int32_t line_bin(double x, double least) const;

    double spacing() const { return df_; }
    double evidence(std::int32_t bin) const { return log_[static_cast<std::size_t>(bin)]; }
    // The bins formed and their evidence, as `at` reads them.
    std::size_t bins() const { return log_.size(); }
    const double* evidence_row() const { return log_.data(); }
    double amplitude(std::int32_t bin) const { return a_[bin]; }

private:
    const array<double, 1>& a_;
    double df_;
    std::vector<double> log_;
};

}  // namespace numeric::coder::internal
