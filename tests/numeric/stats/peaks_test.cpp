/*
 * Checks the variable-size findpeaks and the stages it is built from. findpeaks and
 * findpeaks_by_peak_lists must agree with a table of edge cases, and on random rows with
 * reference_peaks, which rebuilds the expected peaks from the rule alone. Further tests drive the
 * stages one at a time. These are getAllPeaksCodegen's scan into finite peaks, infinite samples
 * and inflections, then removeSmallPeaks, the do_vectors union, the distance step and orderPeaks.
 */
#include "numeric/stats/peaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "arrays.h"

namespace {

using namespace stats_test;
namespace nc = numeric::coder;

// Expected peaks as parallel lists of values and one-based locations.
struct Peaks {
    std::vector<double> values;
    std::vector<double> locations;
};

// Exact comparison that also tells 0.0 from -0.0, so a plateau of mixed-sign zeros must report the
// sign of its first sample.
bool same_values(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (!(a[k] == b[k] && std::signbit(a[k]) == std::signbit(b[k]))) return false;
    }
    return true;
}

// Both results must be single rows. Values are matched together with their zero signs, and
// locations are matched exactly.
void expect_peaks(const Peaks& expected, const coder::array<double, 2>& pks, const coder::array<double, 2>& locs) {
    EXPECT_EQ(1, pks.size(0));
    EXPECT_EQ(1, locs.size(0));
    EXPECT_TRUE(same_values(expected.values, values_of(pks))) << testing::PrintToString(values_of(pks));
    EXPECT_EQ(expected.locations, values_of(locs));
}

struct PeakCase {
    std::vector<double> y;
    Peaks expected;
};

// The table is built once, on the first call, and the same vector is returned after that.
const std::vector<PeakCase>& peak_cases() {
    // Example: in {0, 2, NaN, 2, 0} each 2 has a NaN beside it, so nothing is found. In {0, 1, 0,
    // 3, 0, Inf, 0, 2, 0} the Inf is listed first, then 3, 2 and 1 by value, at positions 6, 4, 8
    // and 2.
    static const std::vector<PeakCase> cases = {
        {{}, {}},
        {{3}, {}},
        {{1, 2}, {}},
        {{0, 1, 1, 0}, {{1}, {2}}},  // plateau at its first sample
        {{1, 1, 0}, {}},
        {{0, 1, 1}, {}},
        {{0, 2, 1, 2, 0}, {{2, 2}, {2, 4}}},
        {{0, 1, 0, 3, 0, kInf, 0, 2, 0}, {{kInf, 3, 2, 1}, {6, 4, 8, 2}}},
        {{0, kInf, kInf, 0}, {{kInf, kInf}, {2, 3}}},
        {{kInf}, {{kInf}, {1}}},
        {{0, kInf, kNaN, 0}, {{kInf}, {2}}},
        {{0, kNaN, kInf, 0}, {{kInf}, {3}}},
        {{1, kNaN, 1}, {}},
        {{0, 2, kNaN, 2, 0}, {}},  // NaN beside a maximum suppresses it
        {{-kInf, 0, -kInf}, {{0}, {2}}},
        {{-1, 0.0, -0.0, -0.0, -1}, {{0.0}, {2}}},  // +0 then -0: one run
        {{-1, -0.0, 0.0, -1}, {{-0.0}, {2}}},
        {{0, 5, 4, 6, 1, 6, 0}, {{6, 6, 5}, {4, 6, 2}}},
    };
    return cases;
}

TEST(Findpeaks, EdgeCaseTable) {
    for (const auto& c : peak_cases()) {
        SCOPED_TRACE(testing::PrintToString(c.y));
        coder::array<double, 2> pks;
        coder::array<double, 2> locs;
        nc::findpeaks(row(c.y), pks, locs);
        expect_peaks(c.expected, pks, locs);
        nc::findpeaks_by_peak_lists(row(c.y), pks, locs);
        expect_peaks(c.expected, pks, locs);
    }
}

// Independent reference from the rule itself: runs of equal samples (NaN
// read as +Inf); a finite run between two lower finite runs is a peak at its
// first sample; every +Inf sample is a peak; +Inf peaks first by location,
// then by value descending, ties by location.
Peaks reference_peaks(const std::vector<double>& y) {
    // A maximal stretch of equal samples, recorded by its first index and the value it shares.
    struct Run {
        std::size_t start;
        double value;
    };
    std::vector<Run> runs;
    for (std::size_t k = 0; k < y.size(); ++k) {
        // NaN is stored as +Inf so that it blocks the runs beside it, as an infinite sample would.
        // Only real +Inf samples go into found.
        const double v = std::isnan(y[k]) ? kInf : y[k];
        // -0.0 equals 0.0 here, so zeros of mixed sign join one run and the run keeps its first
        // sample.
        if (runs.empty() || runs.back().value != v) runs.push_back({k, v});
    }
    std::vector<std::size_t> found;
    for (std::size_t k = 0; k < y.size(); ++k) {
        if (y[k] == kInf) found.push_back(k);
    }
    // Only interior runs are tested, because the first and last runs have just one neighbour.
    for (std::size_t r = 1; r + 1 < runs.size(); ++r) {
        const double v = runs[r].value;
        if (v != kInf && runs[r - 1].value != kInf && runs[r + 1].value != kInf && runs[r - 1].value < v &&
            runs[r + 1].value < v) {
            found.push_back(runs[r].start);
        }
    }
    // Sorts by value descending with ties broken by position. +Inf samples are the largest values,
    // so they come first.
    std::stable_sort(found.begin(), found.end(), [&y](std::size_t i, std::size_t j) {
        if (y[i] != y[j]) return y[i] > y[j];
        return i < j;
    });
    Peaks p;
    for (std::size_t at : found) {
        p.values.push_back(y[at]);
        // Locations are reported one-based.
        p.locations.push_back(static_cast<double>(at + 1));
    }
    return p;
}

std::vector<double> random_row(std::mt19937& random, int n) {
    std::uniform_int_distribution<int> pick(0, 40);
    std::vector<double> y(n);
    for (double& v : y) {
        const int r = pick(random);
        // Draws run from 0 to 40: 0 is NaN, 1 is +Inf, 2 is -Inf, and the rest map to 0 to 6
        // through r % 7, so runs of equal samples are frequent.
        v = r == 0 ? kNaN : r == 1 ? kInf : r == 2 ? -kInf : static_cast<double>(r % 7);
    }
    return y;
}

TEST(Findpeaks, AgreesWithTheRuleOnRandomRowsWithTies) {
    std::mt19937 random(2024);
    for (int trial = 0; trial < 300; ++trial) {
        // Lengths cycle from 1 to 60, so rows too short to have an interior run are covered as
        // well.
        const std::vector<double> y = random_row(random, 1 + trial % 60);
        SCOPED_TRACE(testing::PrintToString(y));
        coder::array<double, 2> pks;
        coder::array<double, 2> locs;
        nc::findpeaks(row(y), pks, locs);
        expect_peaks(reference_peaks(y), pks, locs);
        nc::findpeaks_by_peak_lists(row(y), pks, locs);
        expect_peaks(reference_peaks(y), pks, locs);
    }
}

TEST(PeakScan, ListsFinitePeaksInfiniteSamplesAndInflections) {
    struct Case {
        std::vector<double> y;
        std::vector<std::int32_t> peaks, infinite, inflections;
    };
    // Positions are one-based. An all-equal row gives only its last index as an inflection, a
    // leading NaN is left out of the inflections, and +Inf samples go to the infinite list rather
    // than to the peaks.
    const Case cases[] = {
        {{1, 2, 3, 2, 1}, {3}, {}, {1, 3, 5}},
        {{1, kInf, 2}, {}, {2}, {1, 2, 3}},
        {{5}, {}, {}, {1}},
        {{1, 1, 1}, {}, {}, {3}},
        {{kInf}, {}, {1}, {}},
        {{}, {}, {}, {}},
        {{kNaN, 1, 2}, {}, {}, {2, 3}},
        {{0, 1, 1, 0}, {2}, {}, {1, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.y));
        coder::array<std::int32_t, 1> peaks, infinite, inflections;
        nc::getAllPeaksCodegen(column(c.y), peaks, infinite, inflections);
        EXPECT_EQ(c.peaks, values_of(peaks));
        EXPECT_EQ(c.infinite, values_of(infinite));
        EXPECT_EQ(c.inflections, values_of(inflections));
    }
}

// The electrical module's nine supply-frequency candidates.
TEST(PeakScan, NineSampleBuffers) {
    const double rising_then_falling[9] = {1, 2, 3, 4, 9, 4, 3, 2, 1};
    std::int32_t peaks[9], infinite[9], inflections[9];
    std::int32_t np = -1, ni = -1, nf = -1;
    // Buffer form of the scan: fixed arrays go in and counts come out through np, ni and nf. Here
    // the 9 at position 5 is the one peak, no sample is infinite, and nf is 3.
    nc::getAllPeaksCodegen(rising_then_falling, 9, peaks, &np, infinite, &ni, inflections, &nf);
    ASSERT_EQ(1, np);
    EXPECT_EQ(5, peaks[0]);
    EXPECT_EQ(0, ni);
    EXPECT_EQ(3, nf);

    const double equal[9] = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    nc::getAllPeaksCodegen(equal, 9, peaks, &np, infinite, &ni, inflections, &nf);
    EXPECT_EQ(0, np);
    std::int32_t kept[9];
    std::int32_t n_kept = -1;
    // With zero candidates, removeSmallPeaks keeps none.
    nc::removeSmallPeaks(equal, peaks, np, kept, &n_kept);
    EXPECT_EQ(0, n_kept);
}

TEST(PeakLists, RemoveSmallPeaksKeepsPeaksNotBelowTheirNeighbours) {
    const double y[] = {0, 3, 3, 1, 5, 5, 2, -kInf, kNaN, 4, 2};
    // A candidate is kept when its value is not below the larger of its two neighbours. Position 2
    // holds 3 against max(0, 3) = 3, so it stays.
    const std::int32_t candidates[] = {2, 3, 5, 8, 10};
    std::int32_t kept[5];
    std::int32_t n = -1;
    nc::removeSmallPeaks(y, candidates, 5, kept, &n);
    // 8 is -Inf; 10 has a NaN neighbour, which fmax passes over.
    EXPECT_EQ((std::vector<std::int32_t>{2, 3, 5, 10}), std::vector<std::int32_t>(kept, kept + n));
}

TEST(PeakLists, UnionOfPositionLists) {
    struct Case {
        std::vector<std::int32_t> a, b, c, ia, ib;
    };
    // c is the sorted union without duplicates. ia and ib hold the one-based position of the first
    // occurrence of each entry of c, and a value present in both lists is taken from a.
    const Case cases[] = {
        {{2, 2, 5}, {2, 3, 3}, {2, 3, 5}, {1, 3}, {2}},
        {{}, {1, 1, 4}, {1, 4}, {}, {1, 3}},
        {{1, 4}, {}, {1, 4}, {1, 2}, {}},
        {{}, {}, {}, {}, {}},
    };
    auto list = [](const std::vector<std::int32_t>& v) {
        coder::array<std::int32_t, 1> a;
        a.set_size(static_cast<int>(v.size()));
        std::copy(v.begin(), v.end(), a.begin());
        return a;
    };
    for (const auto& c : cases) {
        coder::array<std::int32_t, 1> cc, ia, ib;
        nc::do_vectors(list(c.a), list(c.b), cc, ia, ib);
        EXPECT_EQ(c.c, values_of(cc));
        EXPECT_EQ(c.ia, values_of(ia));
        EXPECT_EQ(c.ib, values_of(ib));
    }
}

TEST(PeakLists, DistanceStepAndOrdering) {
    std::int32_t idx[4] = {-1, -1, -1, -1};
    std::int32_t size = -1;
    // With n = 3 the first three slots become 1, 2 and 3 and the fourth is left as -1. An n of
    // zero or less gives size 0.
    nc::findPeaksSeparatedByMoreThanMinPeakDistance(3, idx, &size);
    EXPECT_EQ(3, size);
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, -1}), std::vector<std::int32_t>(idx, idx + 4));
    for (std::int32_t n : {0, -5}) {
        nc::findPeaksSeparatedByMoreThanMinPeakDistance(n, idx, &size);
        EXPECT_EQ(0, size);
    }

    coder::array<std::int32_t, 1> positions;
    positions.set_size(4);
    coder::array<std::int32_t, 1> order;
    order.set_size(4);
    for (int k = 0; k < 4; ++k) {
        positions[k] = k + 1;
        order[k] = k + 1;
    }
    // The position list is reordered by value descending, with ties in position order: values 3,
    // 3, 2 and 1 sit at positions 2, 3, 4 and 1.
    nc::orderPeaks(column({1, 3, 3, 2}), positions, order);
    EXPECT_EQ((std::vector<std::int32_t>{2, 3, 4, 1}), values_of(order));

    // An empty order list stays empty whatever values are passed.
    order.set_size(0);
    nc::orderPeaks(column({1, 3}), positions, order);
    EXPECT_EQ(0, order.size(0));
}

}  // namespace
