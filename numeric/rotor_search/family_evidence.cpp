#include "numeric/rotor_search/family_evidence.h"

#include <algorithm>
#include <cmath>

#include "numeric/trend/grouping.h"  // mean2

namespace numeric::coder::internal {
namespace {

// A line's neighbourhood reaches 10 Hz on either side, the line and the
// bins beside it left out, as the bearing prominences are judged.
constexpr double kReach = 10.0;
constexpr std::int32_t kOwnBins = 1;
// White noise stands about 2 times its neighbourhood: only what stands
// out more is evidence, ln(prominence / 2). A line 100 times its
// neighbourhood is as sure a line as any: more does not make a lone line
// outweigh a family.
constexpr double kNoiseProminence = 2.0;
constexpr double kSureProminence = 100.0;

bool near_mains_harmonic(double f, double df, double supply_hz) {
    const double j = std::round(f / supply_hz);
    return j >= 1.0 && std::abs(f - j * supply_hz) <= df;
}

}  // namespace

// The values of a spectrum's neighbourhood in ascending order, slid along
// the bins values in and out a few at a time.
class SortedWindow {
public:
    void insert(double v) { values_.insert(at(first_above(0, values_.size(), v)), v); }
    void erase(double v) { values_.erase(at(first_from(v))); }
    // erase(out) and insert(in) at once: only the values between the two
    // places move, by one.
    void replace(double out, double in) {
        const std::size_t gone = first_from(out);
        if (in >= values_[gone]) {
            const std::size_t end = first_above(gone + 1, values_.size(), in);
            std::move(at(gone + 1), at(end), at(gone));
            values_[end - 1] = in;
        } else {
            const std::size_t place = first_above(0, gone, in);
            std::move_backward(at(place), at(gone), at(gone + 1));
            values_[place] = in;
        }
    }
    // The median: the middle value, or mean2 of the two middle values, the
    // upper one first.
    double median() const {
        const std::size_t m = values_.size();
        if (m == 0) return rtNaN;
        if (m % 2 == 1) return values_[m / 2];
        return mean2(values_[m / 2], values_[m / 2 - 1]);
    }

private:
    std::vector<double>::iterator at(std::size_t i) { return values_.begin() + static_cast<std::ptrdiff_t>(i); }

    // std::lower_bound over the window and std::upper_bound over [from,
    // to), as indices, each halving's step taken as a product with the
    // comparison, not after a branch: the neighbourhood's values come in no
    // order a branch could predict.
    std::size_t first_from(double v) const {
        std::size_t base = 0;
        std::size_t n = values_.size();
        while (n > 1) {
            const std::size_t half = n / 2;
            base += static_cast<std::size_t>(values_[base + half - 1] < v) * half;
            n -= half;
        }
        return n == 1 ? base + static_cast<std::size_t>(values_[base] < v) : base;
    }
    std::size_t first_above(std::size_t from, std::size_t to, double v) const {
        std::size_t base = from;
        std::size_t n = to - from;
        while (n > 1) {
            const std::size_t half = n / 2;
            base += static_cast<std::size_t>(!(v < values_[base + half - 1])) * half;
            n -= half;
        }
        return n == 1 ? base + static_cast<std::size_t>(!(v < values_[base])) : base;
    }

    std::vector<double> values_;
};

FamilyEvidence::FamilyEvidence(const array<double, 1>& a, double df, double top_hz) : a_(a), df_(df) {
    const std::int32_t n = a.size(0);
    const double wanted = std::ceil(top_hz / df) + 2.0;
    const std::int32_t bins = wanted < static_cast<double>(n) ? static_cast<std::int32_t>(wanted) : n;
    log_.assign(static_cast<std::size_t>(bins > 0 ? bins : 0), 0.0);
    larger_.assign(log_.size() > 1 ? log_.size() - 1 : 0, 0.0);
    for (std::int32_t k = 0; k < n; ++k) {
        if (!std::isfinite(a[k])) return;  // no evidence in a spectrum that is not finite
    }
    const auto reach = static_cast<std::int32_t>(std::floor(kReach / df + 1e-9));
    // The neighbourhood of bin k: the bins within reach of it, those within
    // kOwnBins of it left out.
    const auto in_neighbourhood = [&](std::int32_t j, std::int32_t k) {
        return j >= 0 && j < n && j >= k - reach && j <= k + reach && (j < k - kOwnBins || j > k + kOwnBins);
    };
    SortedWindow around;
    for (std::int32_t j = 0; j <= reach && j < n; ++j) {
        if (in_neighbourhood(j, 0)) around.insert(a[j]);
    }
    for (std::int32_t k = 1; k < bins; ++k) {
        // From the neighbourhood of k - 1 to that of k: a bin leaves at the
        // lower edge and one enters at the upper edge; k - 2 leaves the line's
        // own bins into the neighbourhood and k + 1 leaves it for them.
        double leaving[4];
        double entering[4];
        int left = 0;
        int entered = 0;
        for (const std::int32_t j : {k - 1 - reach, k - 2, k + kOwnBins, k + reach}) {
            const bool before = in_neighbourhood(j, k - 1);
            const bool now = in_neighbourhood(j, k);
            if (before && !now) leaving[left++] = a[j];
            if (!before && now) entering[entered++] = a[j];
        }
        // The same values as erasing and inserting one by one.
        int paired = 0;
        for (; paired < left && paired < entered; ++paired) around.replace(leaving[paired], entering[paired]);
        for (int i = paired; i < left; ++i) around.erase(leaving[i]);
        for (int i = paired; i < entered; ++i) around.insert(entering[i]);
        const double median = around.median();
        if (!(median > 0.0)) continue;
        const double prominence = std::min(a[k] / median, kSureProminence);
        if (prominence > kNoiseProminence) log_[static_cast<std::size_t>(k)] = std::log(prominence / kNoiseProminence);
    }
    pair_bins();
}

FamilyEvidence FamilyEvidence::without_mains(double supply_hz) const {
    FamilyEvidence e = *this;
    for (std::size_t k = 1; k < e.log_.size(); ++k) {
        if (near_mains_harmonic(static_cast<double>(k) * df_, df_, supply_hz)) e.log_[k] = 0.0;
    }
    e.pair_bins();
    return e;
}

void FamilyEvidence::pair_bins() {
    for (std::size_t k = 0; k < larger_.size(); ++k) larger_[k] = std::max(log_[k], log_[k + 1]);
}

std::int32_t FamilyEvidence::line_bin(double x, double least) const {
    if (!(x > df_) || !std::isfinite(x)) return -1;
    const double k0 = std::floor(x / df_);
    std::int32_t best = -1;
    for (double k = k0 - 1.0; k <= k0 + 2.0; k = k + 1.0) {
        if (!(std::abs(k * df_ - x) < df_) || k < 1.0 || !(k + 1.0 < static_cast<double>(log_.size()))) continue;
        const auto bin = static_cast<std::int32_t>(k);
        if (best < 0 || a_[bin] > a_[best]) best = bin;
    }
    if (best < 0 || !(log_[static_cast<std::size_t>(best)] >= least)) return -1;
    return a_[best] >= a_[best - 1] && a_[best] >= a_[best + 1] ? best : -1;
}

double refined_fundamental(const FamilyEvidence& e, double f0, std::int32_t harmonics) {
    const double least = std::log(5.0 / 2.0);
    double f = f0;
    double sum = 0.0;
    double weight = 0.0;
    for (std::int32_t h = 1; h <= harmonics; ++h) {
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

}  // namespace numeric::coder::internal
