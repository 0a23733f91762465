#include "modules/detrend_filter_group_mon_rul/regime.h"

#include <cmath>

#include "numeric/numeric.h"

namespace detrend_filter_group_mon_rul_ns {
namespace {

// The middle of the three keys, NaN when one is NaN.
double middle_key(double a, double b, double c) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(c)) return rtNaN;
    std::int32_t smallest = 0;
    std::int32_t middle = 0;
    numeric::coder::internal::sort3(a, b, c, &smallest, &middle);
    return middle == 1 ? a : middle == 2 ? b : c;
}

// Group number of the regime to fit, NaN for none.
double chosen_group(const coder::array<double, 1>& values, const coder::array<double, 1>& groups, double group_count,
                    double newest_key, double recent_key) {
    const double newest_group = groups[groups.size(0) - 1];
    if (newest_key == recent_key && recent_key > kStandstillKey) return newest_group;
    if (newest_key == recent_key && recent_key <= kStandstillKey && group_count >= 2.0) {
        coder::array<double, 1> medians;
        numeric::splitapply_my(values, groups, group_count, medians);
        double largest = 0.0;
        std::int32_t largest_group = 0;
        numeric::coder::internal::maximum(medians, &largest, &largest_group);
        return newest_group == static_cast<double>(largest_group) ? group_count : static_cast<double>(largest_group);
    }
    return rtNaN;
}

}  // namespace

double speed_key(double frm) { return 2.0 * std::round(frm / 2.0); }

void select_regime(const coder::array<double, 1>& values, const coder::array<double, 1>& frm,
                   coder::array<std::int32_t, 1>& selected, double* recent_key) {
    const std::int32_t n = frm.size(0);
    coder::array<double, 1> keys;
    keys.set_size(n);
    for (std::int32_t i = 0; i < n; ++i) keys[i] = speed_key(frm[i]);
    coder::array<double, 1> groups;
    coder::array<double, 1> levels;
    numeric::coder::grp2idx(keys, groups, levels);

    *recent_key = middle_key(keys[n - 3], keys[n - 2], keys[n - 1]);
    const double chosen = chosen_group(values, groups, static_cast<double>(levels.size(0)), keys[n - 1], *recent_key);

    coder::array<unsigned char, 1> in_regime;
    in_regime.set_size(n);
    for (std::int32_t i = 0; i < n; ++i) in_regime[i] = groups[i] == chosen;
    selected.set_size(n);
    std::int32_t count = 0;
    numeric::coder::eml_find(in_regime.data(), n, selected.data(), &count);
    selected.set_size(count);
}

}  // namespace detrend_filter_group_mon_rul_ns
