// Group numbers by a stable ordering of the keys, and group medians from a
// value list per group.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "numeric/trend/grouping.h"

namespace numeric {
namespace {

// Ascending with NaN last; stable_sort keeps equal keys (and NaNs) in input
// order.
bool ascending_nan_last(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

// G as a group count, or -1 when it is not a whole number in the 32-bit range.
std::int32_t group_count(double G) {
    // A NaN G fails both comparisons and is rejected along with out-of-range values; G = 3 gives 3
    // and G = 2.5 gives -1.
    if (!(G >= 0.0 && G <= 2147483647.0) || std::floor(G) != G) return -1;
    return static_cast<std::int32_t>(G);
}

}  // namespace

void splitapply_my(const coder::array<double, 1>& values, const coder::array<double, 1>& gidx, double G,
                   coder::array<double, 1>& medians) {
    const std::int32_t groups = group_count(G);
    if (groups < 0) {
        medians.set_size(0);
        return;
    }
    std::vector<std::vector<double>> members(static_cast<std::size_t>(groups));
    // Extra entries of the longer input are ignored.
    const std::int32_t n = std::min(values.size(0), gidx.size(0));
    for (std::int32_t i = 0; i < n; ++i) {
        const double g = gidx[i];
        // NaN, fractional and out-of-range group numbers fail this test; members keep their input
        // order within a group.
        if (g >= 1.0 && g <= G && std::floor(g) == g) {
            members[static_cast<std::size_t>(g) - 1].push_back(values[i]);
        }
    }
    medians.set_size(groups);
    for (std::int32_t g = 0; g < groups; ++g) {
        std::vector<double>& v = members[static_cast<std::size_t>(g)];
        // An empty group passes m = 0 and gets NaN.
        medians[g] = coder::internal::median_in_place(v.data(), static_cast<std::int32_t>(v.size()));
    }
}

namespace coder {

void grp2idx(const array<double, 1>& s, array<double, 1>& ogroup, array<double, 1>& glevels) {
    const std::int32_t n = s.size(0);
    ogroup.set_size(n);
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // A stable sort in which NaNs are equivalent to each other and come after every number, so
    // equal keys, -0 with +0, keep input order.
    std::stable_sort(order.begin(), order.end(),
                     [&s](std::int32_t a, std::int32_t b) { return ascending_nan_last(s[a], s[b]); });
    std::vector<double> levels;
    for (const std::int32_t i : order) {
        const double v = s[i];
        if (std::isnan(v)) {
            ogroup[i] = rtNaN;
            continue;
        }
        // A new level starts only when the value differs from the last level; since -0 == +0,
        // whichever of them comes first stays the level. For s = {3, 1, 3, NaN}: order 1, 0, 2, 3,
        // levels {1, 3} and ogroup {2, 1, 2, NaN}.
        if (levels.empty() || v != levels.back()) levels.push_back(v);
        ogroup[i] = static_cast<double>(levels.size());
    }
    glevels.set_size(static_cast<std::int32_t>(levels.size()));
    std::copy(levels.begin(), levels.end(), glevels.begin());
}

namespace internal {

double mean2(double p, double q) {
    // With equal signs q - p cannot overflow, so mean2(1e308, 1.6e308) is 1.3e308 where (p + q) /
    // 2 would overflow. With opposite signs p + q itself cannot overflow. -0 counts as
    // non-negative here.
    if (((p < 0.0) == (q < 0.0)) && std::isfinite(p)) return p + (q - p) / 2.0;
    return (p + q) / 2.0;
}

double median_in_place(double* v, std::int32_t m) {
    if (m == 0) return rtNaN;
    // NaN is checked first, so the selection below only sees numbers.
    for (std::int32_t i = 0; i < m; ++i) {
        if (std::isnan(v[i])) return rtNaN;
    }
    std::int32_t j1 = 0;
    std::int32_t j2 = 0;
    switch (m) {
        case 1: return v[0];
        case 2: return mean2(v[0], v[1]);
        // j2 is the 1-based position of the middle value.
        case 3: sort3(v[0], v[1], v[2], &j1, &j2); return v[j2 - 1];
        case 4: {
            sort3(v[0], v[1], v[2], &j1, &j2);
            // Positions 1, 2 and 3 sum to 6, so j3 is the position of the largest.
            const std::int32_t j3 = 6 - j1 - j2;
            const double smallest = v[j1 - 1];
            const double middle = v[j2 - 1];
            const double largest = v[j3 - 1];
            // Places v[3] among the sorted three. For v = {5, 1, 3, 4}: smallest 1, middle 3,
            // largest 5; since 1 < 4 and 5 > 4, the median is mean2(3, 4) = 3.5.
            if (smallest < v[3]) return largest <= v[3] ? mean2(middle, largest) : mean2(middle, v[3]);
            return mean2(smallest, middle);
        }
        default: break;
    }
    const std::int32_t h = m / 2;
    double b = 0.0;
    std::int32_t nfirst = 0;
    std::int32_t nlast = 0;
    // Selects rank h + 1, which is the median for odd m (m = 5, h = 2, rank 3) and the upper
    // middle for even m.
    quickselect(v, h + 1, m, &b, &nfirst, &nlast);
    // When rank h is in the run of values equal to b, both middle values are b.
    if (m % 2 == 1 || h >= nfirst) return b;
    double a = 0.0;
    // Otherwise rank h lies among the nlast - 1 values before b, all no greater than it, so the
    // second search is limited to them.
    quickselect(v, h, nlast - 1, &a, &nfirst, &nlast);
    return mean2(b, a);
}

void useConstantDim(const array<double, 2>& A, std::int32_t dim, array<double, 2>& out) {
    out = A;
    const std::int32_t rows = out.size(0);
    const std::int32_t cols = out.size(1);
    // Down each column (along = rows) or across each row (along = columns).
    const bool down = dim == 1;
    const std::int32_t lines = down ? cols : rows;
    const std::int32_t along = down ? rows : cols;
    const std::int64_t stride = down ? 1 : rows;
    for (std::int32_t line = 0; line < lines; ++line) {
        // With no elements along a line every line is empty, so the loop stops at once.
        if (along == 0) break;
        double* v = out.data() + (down ? static_cast<std::int64_t>(line) * rows : line);
        // A leading NaN becomes 0 and every later NaN repeats the sum before it, so the column
        // {NaN, 2, NaN, 3} becomes {0, 2, 2, 5}.
        if (std::isnan(v[0])) v[0] = 0.0;
        for (std::int32_t k = 1; k < along; ++k) {
            double& current = v[k * stride];
            const double previous = v[(k - 1) * stride];
            current = std::isnan(current) ? previous : previous + current;
        }
    }
}

}  // namespace internal
}  // namespace coder
}  // namespace numeric
