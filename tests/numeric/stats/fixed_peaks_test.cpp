/*
 * Checks the fixed-size findpeaks members. Each member reads an input of a set length and writes
 * peak values and locations into caller buffers, reporting 1-by-p sizes. run fills the output
 * buffers with a marker first, so a test can confirm that nothing past the p reported peaks is
 * written. Random spectra are compared with the row findpeaks. Worked spectra check ordering,
 * plateaus, NaN and +Inf handling, and a two-thread run checks that concurrent calls reproduce the
 * serial results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "arrays.h"
#include "numeric/stats/peaks.h"

namespace {

using namespace stats_test;
namespace nc = numeric::coder;

using FixedFinder = void (*)(const double*, double*, std::int32_t*, double*, std::int32_t*);

// Pairs each fixed member with the input length it reads. The same n also sizes the output buffers
// in run.
struct Member {
    const char* name;
    FixedFinder finder;
    int n;
};

const Member kMembers[] = {
    {"findpeaks", nc::findpeaks, 5401},     {"b_findpeaks", nc::b_findpeaks, 2601},
    {"c_findpeaks", nc::c_findpeaks, 1601}, {"d_findpeaks", nc::d_findpeaks, 1101},
    {"e_findpeaks", nc::e_findpeaks, 401},  {"f_findpeaks", nc::f_findpeaks, 301},
    {"g_findpeaks", nc::g_findpeaks, 481},  {"h_findpeaks", nc::h_findpeaks, 361},
};

// Written into every output slot before a call, so any slot still holding it was never written.
constexpr double kUntouched = -12345.0;

struct FixedResult {
    std::vector<double> values, locations;
    std::int32_t value_size[2];
    std::int32_t location_size[2];
    bool tail_untouched;
};

// Calls one member and keeps the first value_size[1] entries of both outputs. It then checks that
// every later entry in both buffers still holds kUntouched. Locations are trimmed by the value
// count, while the other tests compare location_size separately.
FixedResult run(const Member& m, const std::vector<double>& x) {
    std::vector<double> values(m.n, kUntouched), locations(m.n, kUntouched);
    FixedResult r{};
    m.finder(x.data(), values.data(), r.value_size, locations.data(), r.location_size);
    const int p = r.value_size[1];
    r.values.assign(values.begin(), values.begin() + p);
    r.locations.assign(locations.begin(), locations.begin() + p);
    r.tail_untouched = true;
    for (int k = p; k < m.n; ++k) {
        r.tail_untouched = r.tail_untouched && values[k] == kUntouched && locations[k] == kUntouched;
    }
    return r;
}

// Magnitude-like spectra: non-negative values with ties, occasional NaN
// and +Inf samples.
std::vector<double> random_spectrum(std::mt19937& random, int n) {
    std::uniform_int_distribution<int> pick(0, 200);
    std::vector<double> x(n);
    for (double& v : x) {
        const int r = pick(random);
        // About 1 draw in 201 is NaN and 1 in 201 is +Inf. The rest are multiples of 0.25 from 0
        // to 5.5, so equal neighbours and ties are common.
        v = r == 0 ? kNaN : r == 1 ? kInf : static_cast<double>(r % 23) * 0.25;
    }
    return x;
}

TEST(FixedFindpeaks, EveryMemberAgreesWithTheRowFinder) {
    // A fixed seed keeps the spectra the same on every run.
    std::mt19937 random(99);
    for (const auto& m : kMembers) {
        for (int trial = 0; trial < 5; ++trial) {
            SCOPED_TRACE(testing::Message() << m.name << " trial " << trial);
            const std::vector<double> x = random_spectrum(random, m.n);
            coder::array<double, 2> pks, locs;
            // The row findpeaks is the reference for the sizes, values and locations of every
            // member.
            nc::findpeaks(row(x), pks, locs);
            const FixedResult r = run(m, x);
            EXPECT_EQ(1, r.value_size[0]);
            EXPECT_EQ(1, r.location_size[0]);
            EXPECT_EQ(pks.size(1), r.value_size[1]);
            EXPECT_EQ(locs.size(1), r.location_size[1]);
            EXPECT_EQ(values_of(pks), r.values);
            EXPECT_EQ(values_of(locs), r.locations);
            EXPECT_TRUE(r.tail_untouched);
        }
    }
}

TEST(FixedFindpeaks, MonotoneOrConstantSpectraHaveNoPeak) {
    for (const auto& m : kMembers) {
        // Rising, falling and constant inputs have no interior sample above both neighbours. Each
        // member must therefore report a 1-by-0 result and leave every slot untouched.
        std::vector<double> rising(m.n), falling(m.n), constant(m.n, 2.0);
        for (int k = 0; k < m.n; ++k) {
            rising[k] = k;
            falling[k] = m.n - k;
        }
        for (const auto* x : {&rising, &falling, &constant}) {
            const FixedResult r = run(m, *x);
            EXPECT_EQ(0, r.value_size[1]) << m.name;
            EXPECT_EQ(0, r.location_size[1]) << m.name;
            EXPECT_EQ(1, r.value_size[0]) << m.name;
            EXPECT_TRUE(r.tail_untouched) << m.name;
        }
    }
}

TEST(FixedFindpeaks, WorkedSpectra) {
    // 301 points rising to position 150 and falling after it.
    std::vector<double> hill(301);
    // The value equals k up to 150 and then drops to 149 at position 151, so the single peak has
    // value 150 at position 150.
    for (int k = 1; k <= 301; ++k) hill[k - 1] = k <= 150 ? k : 300 - k;
    FixedResult r = run(kMembers[5], hill);
    EXPECT_EQ((std::vector<double>{150}), r.locations);
    EXPECT_EQ((std::vector<double>{150}), r.values);

    // 1101 points: equal maxima at 100 and 200, a lower one at 300, a
    // plateau at 400-401 and a NaN beside a maximum at 500.
    std::vector<double> x(1101, 0.0);
    x[99] = 5;
    x[199] = 5;
    x[299] = 3;
    x[399] = 2;
    x[400] = 2;
    x[499] = 9;
    x[500] = kNaN;
    // Peaks come back by value descending, with ties in position order: the 5s at 100 and 200, the
    // 3 at 300, then the plateau at its first sample, 400. The 9 at 500 is dropped because its
    // neighbour is NaN.
    r = run(kMembers[3], x);
    EXPECT_EQ((std::vector<double>{100, 200, 300, 400}), r.locations);

    // +Inf comes before every finite peak.
    std::vector<double> y(401, 0.0);
    y[9] = 1;
    y[19] = kInf;
    r = run(kMembers[4], y);
    // The +Inf at position 20 is listed before the finite 1 at position 10.
    EXPECT_EQ((std::vector<double>{20, 10}), r.locations);

    // A 401-point spectrum whose largest values are at its ends.
    std::vector<double> ends(401, 1.0);
    ends[0] = 10;
    ends[400] = 10;
    ends[200] = 2;
    r = run(kMembers[4], ends);
    // The samples at the two ends are not reported as peaks, so only the 2 at position 201
    // remains.
    EXPECT_EQ((std::vector<double>{201}), r.locations);

    // 5401 points: 0 at odd positions, k at even positions k.
    std::vector<double> saw(5401);
    // Each even position k is a peak of value k. That gives 2700 peaks in descending order from
    // 5400 down to 2, with values equal to locations.
    for (int k = 1; k <= 5401; ++k) saw[k - 1] = k % 2 == 1 ? 0.0 : k;
    r = run(kMembers[0], saw);
    ASSERT_EQ(2700, r.value_size[1]);
    EXPECT_EQ(5400, r.locations.front());
    EXPECT_EQ(5398, r.locations[1]);
    EXPECT_EQ(2, r.locations.back());
    EXPECT_EQ(r.locations, r.values);
    EXPECT_TRUE(r.tail_untouched);
}

// Two threads running the same members at once get the serial results: the
// work memory is per thread.
TEST(FixedFindpeaks, TwoThreadsAtOnceMatchSerialRuns) {
    std::mt19937 random(5);
    // Two independent input sets, one per thread, each with one spectrum per member.
    std::vector<std::vector<double>> inputs[2];
    for (auto& set : inputs) {
        for (const auto& m : kMembers) set.push_back(random_spectrum(random, m.n));
    }
    std::vector<FixedResult> serial[2];
    for (int t = 0; t < 2; ++t) {
        for (std::size_t i = 0; i < std::size(kMembers); ++i) serial[t].push_back(run(kMembers[i], inputs[t][i]));
    }
    // Each thread writes only its own flag, and the flags are read only after both joins.
    bool same[2] = {true, true};
    auto worker = [&](int t) {
        // Forty passes over all eight members make it likely that both threads run the same member
        // at the same time.
        for (int repeat = 0; repeat < 40; ++repeat) {
            for (std::size_t i = 0; i < std::size(kMembers); ++i) {
                const FixedResult r = run(kMembers[i], inputs[t][i]);
                same[t] = same[t] && r.values == serial[t][i].values && r.locations == serial[t][i].locations &&
                          r.value_size[1] == serial[t][i].value_size[1];
            }
        }
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();
    EXPECT_TRUE(same[0]);
    EXPECT_TRUE(same[1]);
}

}  // namespace
