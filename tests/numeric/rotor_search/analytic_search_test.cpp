// The three-axis modules' search: its fixed 2000 Hz taps against the
// design, the two forms against each other, a direct recomputation and the
// sample counts that use fewer samples than the record holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/filtering/filtering.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/signals.h"

namespace {

using namespace rotor_search_test;
using numeric::coder::search_rotor_frequency_fixed_analytic;

struct Line {
    double frequency = -1.0;
    double amplitude = -1.0;
    double level = -1.0;
};

Line search(const coder::array<creal_T, 2>& x, double fs, double N, double p,
            numeric::Mains mains = numeric::Mains::hz50) {
    Line l;
    search_rotor_frequency_fixed_analytic(x, fs, N, p, &l.frequency, &l.amplitude, &l.level, mains);
    return l;
}

Line search_2000(const coder::array<creal_T, 2>& x, double N, double p, numeric::Mains mains = numeric::Mains::hz50) {
    Line l;
    search_rotor_frequency_fixed_analytic(x, N, p, &l.frequency, &l.amplitude, &l.level, mains);
    return l;
}

// Every output of two searches, bit for bit.
void expect_same_bits(const Line& a, const Line& b) {
    EXPECT_TRUE(same_bits(a.frequency, b.frequency));
    EXPECT_TRUE(same_bits(a.amplitude, b.amplitude));
    EXPECT_TRUE(same_bits(a.level, b.level));
}

// A complex line a e^(j 2 pi f k / fs) with complex noise.
coder::array<creal_T, 2> analytic_record(std::int32_t n, double fs, double f) {
    coder::array<creal_T, 2> x;
    x.set_size(1, n);
    std::uint32_t state = 777U;
    auto noise = [&state] {
        state = state * 1664525U + 1013904223U;
        return static_cast<double>(state >> 8) / 16777216.0 - 0.5;
    };
    for (std::int32_t k = 0; k < n; ++k) {
        const double phase = kTwoPi * f * static_cast<double>(k) / fs;
        x[k] = {0.7 * std::cos(phase) + 0.3 * noise(), 0.7 * std::sin(phase) + 0.3 * noise()};
    }
    return x;
}

// ------------------------------------------------------------- taps ----

struct TapCase {
    double p;
    std::int32_t order;
    std::vector<double> edges;  // Hz
    const double* table;
    double centre;
    double first;
    double sum;
};

// The designs the search makes at 2000 Hz, with their published centre,
// first tap and gain at 0 Hz.
std::vector<TapCase> tap_cases() {
    namespace t = numeric::fir_tables;
    return {
        {1,
         500,
         {43, 47, 51, 55},
         t::search_rotor_frequency_fixed_1.data(),
         0.0075021691914189887,
         0.00025074521585539196,
         0.0023382990831894552},
        {2,
         500,
         {18, 22, 26, 30},
         t::search_rotor_frequency_fixed_2.data(),
         0.0075425499755387218,
         0.00032654630231520622,
         -0.0055120693952145213},
        {3,
         300,
         {10, 14, 17, 21},
         t::filter_complex.data(),
         0.0079111768257252718,
         0.0017366758680187138,
         0.08501875813359025},
        {4,
         300,
         {5, 9, 13, 17},
         t::b_filter_complex.data(),
         0.008965071781818797,
         0.00075130752768547734,
         -0.18266685122669271},
    };
}

TEST(AnalyticSearchTaps, FixedTablesAreTheDesignsAt2000Hz) {
    for (const TapCase& c : tap_cases()) {
        std::vector<double> edges{0.0};
        for (double e : c.edges) edges.push_back(e / 1000.0);
        edges.push_back(1.0);
        std::vector<double> taps(static_cast<std::size_t>(c.order) + 1);
        int size[2];
        ASSERT_TRUE(
            numeric::coder::firls(edges.data(), 6, numeric::coder::firls_band_pass, c.order, taps.data(), size));
        double sum = 0.0;
        for (std::int32_t k = 0; k <= c.order; ++k) {
            EXPECT_EQ(taps[static_cast<std::size_t>(k)], c.table[k]) << "p " << c.p << " tap " << k;
            sum += c.table[k];
        }
        EXPECT_NEAR(c.table[c.order / 2], c.centre, 1e-15);
        EXPECT_NEAR(c.table[0], c.first, 1e-15);
        EXPECT_NEAR(c.table[c.order], c.first, 1e-15);
        EXPECT_NEAR(sum, c.sum, 1e-15);
    }
}

TEST(AnalyticSearch, DesignedAndFixedFormsAgreeBitForBitAt2000Hz) {
    const double lines[4] = {49.37, 24.18, 15.55, 11.02};
    for (int p = 1; p <= 4; ++p) {
        const coder::array<creal_T, 2> x = analytic_record(8192, 2000, lines[p - 1]);
        const Line designed = search(x, 2000, 8192, p);
        const Line fixed = search_2000(x, 8192, p);
        SCOPED_TRACE(p);
        EXPECT_NEAR(designed.frequency, lines[p - 1], 1e-9);
        expect_same_bits(designed, fixed);
    }
}

// On 60 Hz mains the twins of the fixed tables are the designs of the scaled
// edges: the two forms still agree bit for bit, on the 60 Hz grids.
TEST(AnalyticSearch, DesignedAndFixedFormsAgreeBitForBitOnSixtyHertzMains) {
    const double lines[4] = {59.24, 29.02, 18.66, 13.22};
    for (int p = 1; p <= 4; ++p) {
        const coder::array<creal_T, 2> x = analytic_record(8192, 2000, lines[p - 1]);
        const Line designed = search(x, 2000, 8192, p, numeric::Mains::hz60);
        const Line fixed = search_2000(x, 8192, p, numeric::Mains::hz60);
        SCOPED_TRACE(p);
        EXPECT_NEAR(designed.frequency, lines[p - 1], 1e-9);
        expect_same_bits(designed, fixed);
    }
}

// ---------------------------------------------- direct recomputation ---

struct DirectCase {
    const char* name;
    double p;
    std::int32_t order;
    std::vector<double> edges;
    double f0;
    std::int32_t points;
    std::int32_t n;
    double N;
    double line_hz;
    numeric::Mains mains = numeric::Mains::hz50;
};

class AnalyticSearchAgainstDirectDft : public ::testing::TestWithParam<DirectCase> {};

// Causal filter with its start-up, the first trunc(N) samples summed, the
// amplitude divided by N itself, the rms over every filtered sample.
TEST_P(AnalyticSearchAgainstDirectDft, MatchesTheStepsDoneByHand) {
    const DirectCase& c = GetParam();
    const double fs = 1000.0;
    const coder::array<creal_T, 2> x = analytic_record(c.n, fs, c.line_hz);
    std::vector<double> edges{0.0};
    for (double e : c.edges) edges.push_back(e / 500.0);
    edges.push_back(1.0);
    std::vector<double> taps(static_cast<std::size_t>(c.order) + 1);
    int size[2];
    ASSERT_TRUE(numeric::coder::firls(edges.data(), 6, numeric::coder::firls_band_pass, c.order, taps.data(), size));
    std::vector<Complex> record(static_cast<std::size_t>(c.n));
    for (std::int32_t k = 0; k < c.n; ++k) record[static_cast<std::size_t>(k)] = Complex(x[k].re, x[k].im);
    const std::vector<Complex> y = fir(taps, record);
    const std::vector<Complex> used(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(std::trunc(c.N)));

    const DirectLine line = strongest_direct(used, c.f0, c.points, 1.0 / fs);
    const Line r = search(x, fs, c.N, c.p, c.mains);
    EXPECT_DOUBLE_EQ(r.frequency, line.frequency);
    EXPECT_NEAR(r.amplitude, static_cast<double>(line.magnitude / c.N), 1e-9 * r.amplitude);
    EXPECT_NEAR(r.level, static_cast<double>(20.0L * std::log10(line.magnitude / rms(y))), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, AnalyticSearchAgainstDirectDft,
    ::testing::Values(
        DirectCase{"p1_501_taps", 1, 500, {43, 47, 51, 55}, 47.0, 401, 3000, 3000, 50.21},
        DirectCase{"p3_301_taps", 3, 300, {10, 14, 17, 21}, 14.0, 301, 3000, 3000, 16.66},
        DirectCase{"fractional_count", 2, 500, {18, 22, 26, 30}, 22.0, 401, 4097, 4096.5, 23.45},
        DirectCase{"p1_60_hz", 1, 500, {51.6, 56.4, 61.2, 66}, 56.4, 481, 3000, 3000, 60.25, numeric::Mains::hz60},
        DirectCase{"p3_60_hz", 3, 300, {12, 16.8, 20.4, 25.2}, 16.8, 361, 3000, 3000, 19.99, numeric::Mains::hz60}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------- counts, rates -

TEST(AnalyticSearch, CountsBeyondTheRecordCountAsTheRecord) {
    const coder::array<creal_T, 2> x = analytic_record(4000, 2000, 49.5);
    const Line exact = search(x, 2000, 4000, 1);
    for (double N : {4010.0, kInf}) {
        SCOPED_TRACE(N);
        expect_same_bits(exact, search(x, 2000, N, 1));
    }
}

struct CountCase {
    const char* name;
    bool zero_record;
    double N;
    double amplitude;  // NaN: expected NaN
    double level;      // NaN: expected NaN
};

class AnalyticSearchCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(AnalyticSearchCount, FewOrNoSamplesGiveTheFirstGridPoint) {
    const CountCase& c = GetParam();
    coder::array<creal_T, 2> x = analytic_record(2048, 2000, 49.5);
    if (c.zero_record) {
        for (creal_T& v : x) v = {0.0, 0.0};
    }
    const Line r = search(x, 2000, c.N, 1);
    EXPECT_EQ(r.frequency, 47.0);
    if (std::isnan(c.amplitude)) {
        EXPECT_TRUE(std::isnan(r.amplitude));
    } else {
        EXPECT_EQ(r.amplitude, c.amplitude);
    }
    if (std::isnan(c.level)) {
        EXPECT_TRUE(std::isnan(r.level));
    } else {
        EXPECT_EQ(r.level, c.level);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, AnalyticSearchCount,
                         ::testing::Values(CountCase{"zero_record", true, 2048, 0.0, kNaN},
                                           CountCase{"half_a_sample", false, 0.5, 0.0, -kInf},
                                           CountCase{"no_samples", false, 0.0, kNaN, -kInf},
                                           CountCase{"count_nan", false, kNaN, kNaN, -kInf},
                                           CountCase{"zero_record_count_nan", true, kNaN, kNaN, kNaN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyticSearch, UnsupportedPolePairsGiveZeros) {
    const coder::array<creal_T, 2> x = analytic_record(2048, 2000, 49.5);
    for (double p : {0.0, 5.0, 2.5, kNaN}) {
        for (const Line& r : {search(x, 2000, 2048, p), search_2000(x, 2048, p)}) {
            EXPECT_EQ(r.frequency, 0.0) << p;
            EXPECT_EQ(r.amplitude, 0.0) << p;
            EXPECT_EQ(r.level, 0.0) << p;
        }
    }
}

TEST(AnalyticSearch, RatesWithoutAFilterAreRefused) {
    const coder::array<creal_T, 2> x = analytic_record(2048, 2000, 49.5);
    // fs / 2 must lie above the upper stop edge, 55 Hz for p = 1.
    for (double fs : {110.0, 100.0, 0.0, -2000.0, kNaN, kInf}) {
        const Line r = search(x, fs, 2048, 1);
        EXPECT_EQ(r.frequency, 0.0) << fs;
        EXPECT_EQ(r.amplitude, 0.0) << fs;
        EXPECT_TRUE(std::isnan(r.level)) << fs;
    }
    const Line runs = search(x, 111.0, 2048, 1);
    EXPECT_GE(runs.frequency, 47.0);
    EXPECT_TRUE(std::isfinite(runs.level));
}

}  // namespace
