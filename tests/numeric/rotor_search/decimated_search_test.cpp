// The mains-fed and converter-fed searches: tones with known answers, the
// peak flag, degenerate records, refused rates, a direct recomputation and
// two threads at once.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "numeric/conditioning/conditioning.h"
#include "numeric/conditioning/zoom_dft.h"
#include "numeric/fft/fft.h"
#include "numeric/filtering/filtering.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/search_bands.h"
#include "numeric/rotor_search/signals.h"

namespace {

using namespace rotor_search_test;
using numeric::coder::search_rotor_frequency_control;
using numeric::coder::search_rotor_frequency_fixed;

// The mains-fed search on 50 Hz mains, on 60 Hz mains, and the
// converter-fed search.
enum class Mode { mains, mains_60, converter };

struct Result {
    double frequency = -1.0;
    double amplitude = -1.0;
    double level = -1.0;
    double flag = -1.0;
};

Result run(Mode mode, const coder::array<double, 2>& x, double fs, double p) {
    Result r;
    if (mode == Mode::mains) {
        search_rotor_frequency_fixed(x, fs, p, &r.frequency, &r.amplitude, &r.level, &r.flag);
    } else if (mode == Mode::mains_60) {
        search_rotor_frequency_fixed(x, fs, p, &r.frequency, &r.amplitude, &r.level, &r.flag, numeric::Mains::hz60);
    } else {
        search_rotor_frequency_control(x, fs, p, &r.frequency, &r.amplitude, &r.level, &r.flag);
    }
    return r;
}

// Every output of two searches, bit for bit.
void expect_same_bits(const Result& a, const Result& b) {
    EXPECT_TRUE(same_bits(a.frequency, b.frequency));
    EXPECT_TRUE(same_bits(a.amplitude, b.amplitude));
    EXPECT_TRUE(same_bits(a.level, b.level));
    EXPECT_TRUE(same_bits(a.flag, b.flag));
}

// ------------------------------------------------------------ tones ----

struct ToneCase {
    const char* name;
    Mode mode;
    double p;
    double fs;
    std::int32_t n;
    double tone_hz;
    double tone_amplitude;
    Wave wave;
    double frequency;
    double amplitude;
    double level;  // NaN: not checked
};

class SearchTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(SearchTone, FindsTheLineWithItsAmplitudeAndLevel) {
    const ToneCase& c = GetParam();
    const Result r = run(c.mode, tone(c.n, c.fs, c.tone_hz, c.tone_amplitude, c.wave), c.fs, c.p);
    EXPECT_NEAR(r.frequency, c.frequency, 1e-9);
    EXPECT_NEAR(r.amplitude, c.amplitude, 0.005);
    if (!std::isnan(c.level)) {
        EXPECT_NEAR(r.level, c.level, 0.1);
    }
    EXPECT_EQ(r.flag, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Tones, SearchTone,
    ::testing::Values(
        // 20 log10 of the decimated length bounds the level of a pure line.
        ToneCase{"mains_cos_49_5_at_16k", Mode::mains, 1, 16000, 32000, 49.5, 1, Wave::cosine, 49.5, 0.956, 72.02},
        ToneCase{"mains_sin_49_at_2k", Mode::mains, 1, 2000, 16384, 49.0, 1, Wave::sine, 49.0, 0.936, 66.22},
        ToneCase{"mains_p3_sin_16_5", Mode::mains, 3, 2000, 16384, 16.5, 2, Wave::sine, 16.5, 1.977, kNaN},
        ToneCase{"converter_sin_30_at_2k", Mode::converter, 1, 2000, 16384, 30.0, 1, Wave::sine, 30.0, 0.976, kNaN},
        ToneCase{"converter_p1_cos_25", Mode::converter, 1, 16000, 32000, 25.0, 1, Wave::cosine, 25.0, 1.019, 72.0},
        ToneCase{"converter_p2_cos_25", Mode::converter, 2, 16000, 32000, 25.0, 1, Wave::cosine, 25.0, 1.056, kNaN},
        ToneCase{"converter_p3_cos_12_5", Mode::converter, 3, 16000, 32000, 12.5, 1, Wave::cosine, 12.5, 1.005, kNaN},
        ToneCase{"converter_p4_cos_12_5", Mode::converter, 4, 16000, 32000, 12.5, 1, Wave::cosine, 12.5, 1.005, kNaN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConverterSearch, ThreeAndFourPolePairsShareFilterAndWindow) {
    const coder::array<double, 2> x = tone(32000, 16000, 12.5);
    const Result p3 = run(Mode::converter, x, 16000, 3);
    const Result p4 = run(Mode::converter, x, 16000, 4);
    EXPECT_TRUE(same_bits(p3.amplitude, p4.amplitude));
    EXPECT_TRUE(same_bits(p3.level, p4.level));
}

// --------------------------------------------------------- peak flag ---

TEST(SearchPeakFlag, LineAtTheEdgeOfTheGridIsNoPeak) {
    const Result mains = run(Mode::mains, tone(16384, 2000, 47.0, 1, Wave::sine), 2000, 1);
    EXPECT_NEAR(mains.frequency, 47.0, 1e-9);
    EXPECT_EQ(mains.flag, 1.0);
    const Result converter = run(Mode::converter, tone(16384, 2000, 61.0, 1, Wave::sine), 2000, 1);
    EXPECT_NEAR(converter.frequency, 61.0, 1e-9);
    EXPECT_EQ(converter.flag, 1.0);
}

TEST(SearchPeakFlag, SideLobeOfALineAboveTheBandPassesWithALowLevel) {
    const Result outside = run(Mode::mains, tone(16384, 2000, 51.5, 1, Wave::sine), 2000, 1);
    EXPECT_NEAR(outside.frequency, 50.95, 1e-9);
    EXPECT_EQ(outside.flag, 0.0);
    EXPECT_NEAR(outside.level, 43.3, 0.1);
    const Result inside = run(Mode::mains, tone(16384, 2000, 49.0, 1, Wave::sine), 2000, 1);
    EXPECT_NEAR(inside.level, 66.2, 0.1);
}

// ------------------------------------------------------- degenerate ----

TEST(Search, UnsupportedPolePairsRunNothingAndFlagNoLine) {
    const coder::array<double, 2> x = tone(16384, 2000, 49.0);
    for (Mode mode : {Mode::mains, Mode::converter}) {
        for (double p : {0.0, 5.0, 2.5, kNaN, -1.0}) {
            const Result r = run(mode, x, 2000, p);
            EXPECT_EQ(r.frequency, 0.0) << p;
            EXPECT_EQ(r.amplitude, 0.0) << p;
            EXPECT_EQ(r.level, 0.0) << p;
            EXPECT_EQ(r.flag, 1.0) << p;
        }
    }
}

struct BandStart {
    Mode mode;
    double p;
    double f0;
};

class SearchDegenerate : public ::testing::TestWithParam<BandStart> {};

TEST_P(SearchDegenerate, ShortRecordsGiveTheFirstGridPointWithoutAmplitude) {
    const BandStart& b = GetParam();
    for (std::int32_t n = 0; n < 8; ++n) {
        const Result r = run(b.mode, tone(n, 2000, 30.0), 2000, b.p);
        EXPECT_EQ(r.frequency, b.f0) << n;
        EXPECT_TRUE(std::isnan(r.amplitude)) << n;
        EXPECT_TRUE(std::isnan(r.level)) << n;
        EXPECT_EQ(r.flag, 1.0) << n;
    }
}

TEST_P(SearchDegenerate, ZeroRecordGivesZeroAmplitudeAndNoLevel) {
    const BandStart& b = GetParam();
    const Result r = run(b.mode, constant_row(4096, 0.0), 2000, b.p);
    EXPECT_EQ(r.frequency, b.f0);
    EXPECT_EQ(r.amplitude, 0.0);
    EXPECT_TRUE(std::isnan(r.level));
    EXPECT_EQ(r.flag, 1.0);
}

TEST_P(SearchDegenerate, OneNaNSampleSpoilsEveryGridValue) {
    const BandStart& b = GetParam();
    coder::array<double, 2> x = tone(4096, 2000, 30.0);
    x[1000] = kNaN;
    const Result r = run(b.mode, x, 2000, b.p);
    EXPECT_EQ(r.frequency, b.f0);
    EXPECT_TRUE(std::isnan(r.amplitude));
    EXPECT_TRUE(std::isnan(r.level));
    EXPECT_EQ(r.flag, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Bands, SearchDegenerate,
                         ::testing::Values(BandStart{Mode::mains, 1, 47}, BandStart{Mode::mains, 2, 22},
                                           BandStart{Mode::mains, 3, 14}, BandStart{Mode::mains, 4, 9},
                                           BandStart{Mode::converter, 1, 7}, BandStart{Mode::converter, 2, 5},
                                           BandStart{Mode::converter, 3, 5}, BandStart{Mode::converter, 4, 5}));

// ------------------------------------------------------ refused rates --

struct RateCase {
    Mode mode;
    double p;
    double fs;
    bool runs;
};

class SearchRate : public ::testing::TestWithParam<RateCase> {};

// The decimated record must reach past the band's last filter edge:
// fs above 16 times that edge.
TEST_P(SearchRate, RatesWithoutAFilterAreRefused) {
    const RateCase& c = GetParam();
    const double tone_fs = std::isfinite(c.fs) && c.fs > 0 ? c.fs : 2000.0;
    const Result r = run(c.mode, tone(8192, tone_fs, 10.0), c.fs, c.p);
    if (c.runs) {
        EXPECT_GT(r.frequency, 0.0);
        EXPECT_TRUE(std::isfinite(r.level));
    } else {
        EXPECT_EQ(r.frequency, 0.0);
        EXPECT_EQ(r.amplitude, 0.0);
        EXPECT_TRUE(std::isnan(r.level));
        EXPECT_EQ(r.flag, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SearchRate,
    ::testing::Values(RateCase{Mode::mains, 1, 879, false}, RateCase{Mode::mains, 1, 880, false},
                      RateCase{Mode::mains, 1, 0, false}, RateCase{Mode::mains, 1, -2000, false},
                      RateCase{Mode::mains, 1, kNaN, false}, RateCase{Mode::mains, 1, kInf, false},
                      RateCase{Mode::mains, 1, 881, true}, RateCase{Mode::mains, 4, 272, false},
                      RateCase{Mode::mains, 4, 273, true}, RateCase{Mode::converter, 1, 1040, false},
                      RateCase{Mode::converter, 1, 1041, true}, RateCase{Mode::mains_60, 1, 1056, false},
                      RateCase{Mode::mains_60, 1, 1057, true}, RateCase{Mode::mains_60, 4, 326.4, false},
                      RateCase{Mode::mains_60, 4, 327, true}, RateCase{Mode::converter, 2, 560, false},
                      RateCase{Mode::converter, 4, 400, false}, RateCase{Mode::converter, 4, 401, true}));

// ---------------------------------------------- direct recomputation ---

struct BandSpec {
    const char* name;
    Mode mode;
    double p;
    double f0;
    std::int32_t points;
    std::vector<double> edges;  // inner edges, Hz
    double line_hz;
};

class SearchAgainstDirectDft : public ::testing::TestWithParam<BandSpec> {};

// Every step redone apart: block means of 8, zero padding, a direct FIR,
// the window from the 150th filtered sample, the grid summed in long double.
TEST_P(SearchAgainstDirectDft, MatchesTheStepsDoneByHand) {
    const BandSpec& b = GetParam();
    const double fs = 2000.0;
    const coder::array<double, 2> x = busy_record(4100, fs, b.line_hz, b.line_hz + 1.37);
    coder::array<creal_T, 2> z;
    numeric::coder::hilbert(x, z);
    const std::size_t n = static_cast<std::size_t>(z.numel()) / 8;
    std::vector<Complex> padded(n + 300, Complex{0.0L, 0.0L});
    for (std::size_t m = 0; m < n; ++m) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t k = 0; k < 8; ++k) {
            re += z[static_cast<int>(8 * m + k)].re;
            im += z[static_cast<int>(8 * m + k)].im;
        }
        padded[m] = Complex(re / 8.0, im / 8.0);
    }
    const double nyquist = fs / 8.0 / 2.0;
    std::vector<double> edges{0.0};
    for (double e : b.edges) edges.push_back(e / nyquist);
    edges.push_back(1.0);
    std::vector<double> taps(301);
    int taps_size[2];
    ASSERT_TRUE(
        numeric::coder::firls(edges.data(), static_cast<std::int32_t>(edges.size()),
                              edges.size() == 6 ? numeric::coder::firls_band_pass : numeric::coder::firls_low_pass, 300,
                              taps.data(), taps_size));
    const std::vector<Complex> filtered = fir(taps, padded);
    const std::vector<Complex> window(filtered.begin() + 149, filtered.begin() + 149 + n);

    const DirectLine line = strongest_direct(window, b.f0, b.points, 8.0 / fs);
    const Result r = run(b.mode, x, fs, b.p);
    EXPECT_DOUBLE_EQ(r.frequency, line.frequency);
    EXPECT_NEAR(r.amplitude, static_cast<double>(line.magnitude / n), 1e-9 * r.amplitude);
    EXPECT_NEAR(r.level, static_cast<double>(20.0L * std::log10(line.magnitude / rms(window))), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, SearchAgainstDirectDft,
    ::testing::Values(BandSpec{"mains_p1", Mode::mains, 1, 47.0, 401, {43, 47, 51, 55}, 48.73},
                      BandSpec{"mains_p3", Mode::mains, 3, 14.0, 301, {10, 14, 17, 21}, 15.21},
                      BandSpec{"mains_p4", Mode::mains, 4, 9.0, 401, {5, 9, 13, 17}, 10.5},
                      BandSpec{"mains_60_p1", Mode::mains_60, 1, 56.4, 481, {51.6, 56.4, 61.2, 66}, 58.48},
                      BandSpec{"mains_60_p2", Mode::mains_60, 2, 26.4, 481, {21.6, 26.4, 31.2, 36}, 29.83},
                      BandSpec{"mains_60_p3", Mode::mains_60, 3, 16.8, 361, {12, 16.8, 20.4, 25.2}, 18.25},
                      BandSpec{"converter_p1", Mode::converter, 1, 7.0, 5401, {3, 7, 61, 65}, 33.33},
                      BandSpec{"converter_p2", Mode::converter, 2, 5.0, 2601, {31, 35}, 18.07},
                      BandSpec{"converter_p4", Mode::converter, 4, 5.0, 1101, {21, 25}, 11.11}),
    [](const auto& info) { return std::string(info.param.name); });

// On 60 Hz mains every grid and filter edge is 60/50 of its 50 Hz value and
// the grids keep their 0.01 Hz step.
TEST(SearchBands, SixtyHertzMainsScaleEveryEdge) {
    struct Row {
        double p;
        double f0, last;
        std::int32_t points;
        std::array<double, 4> edges;
    };
    const Row rows[] = {{1, 56.4, 61.2, 481, {51.6, 56.4, 61.2, 66}},
                        {2, 26.4, 31.2, 481, {21.6, 26.4, 31.2, 36}},
                        {3, 16.8, 20.4, 361, {12, 16.8, 20.4, 25.2}},
                        {4, 10.8, 15.6, 481, {6, 10.8, 15.6, 20.4}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.p);
        const auto band = numeric::coder::internal::mains_band(r.p, numeric::Mains::hz60);
        ASSERT_TRUE(band.has_value());
        EXPECT_EQ(band->f0, r.f0);
        EXPECT_EQ(band->last, r.last);
        EXPECT_EQ(band->points, r.points);
        EXPECT_EQ(numeric::coder::zoom_dft_point_count(band->f0, 0.01, band->last), r.points);
        EXPECT_EQ(band->edges, r.edges);
        EXPECT_EQ(band->edge_count, 4);
    }
    EXPECT_FALSE(numeric::coder::internal::mains_band(5, numeric::Mains::hz60).has_value());
}

// The 50 Hz tones with 60 in place of 50: 59.4, 29.7, 19.8 and 14.85 Hz are
// found within one grid step, as peaks; a line at the grid's first point is
// no peak.
TEST(SearchTone, SixtyHertzMainsFindTheScaledLines) {
    const double lines[4] = {59.4, 29.7, 19.8, 14.85};
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE(p);
        const Result r = run(Mode::mains_60, tone(16384, 2000, lines[p - 1], 1, Wave::sine), 2000, p);
        EXPECT_NEAR(r.frequency, lines[p - 1], 0.01);
        EXPECT_EQ(r.flag, 0.0);
        EXPECT_GT(r.level, 60.0);
    }
    const Result edge = run(Mode::mains_60, tone(16384, 2000, 56.4, 1, Wave::sine), 2000, 1);
    EXPECT_NEAR(edge.frequency, 56.4, 1e-9);
    EXPECT_EQ(edge.flag, 1.0);
}

TEST(SearchBands, EveryGridHasItsPointCount) {
    for (double p : {1.0, 2.0, 3.0, 4.0}) {
        const auto mains = numeric::coder::internal::mains_band(p, numeric::Mains::hz50);
        ASSERT_TRUE(mains.has_value());
        for (const auto* band : {&*mains, numeric::coder::internal::converter_band(p)}) {
            ASSERT_NE(band, nullptr);
            EXPECT_EQ(numeric::coder::zoom_dft_point_count(band->f0, 0.01, band->last), band->points) << p;
            EXPECT_NEAR(static_cast<double>(band->points - 1) * 0.01 + band->f0, band->last, 1e-12);
        }
    }
}

// ------------------------------------------------------------ threads --

TEST(ConverterSearch, TwoThreadsAtOnceGiveTheSerialBits) {
    const coder::array<double, 2> a = busy_record(8192, 2000, 23.4, 41.0);
    const coder::array<double, 2> b = busy_record(8192, 2000, 17.9, 8.2);
    const Result serial_a = run(Mode::converter, a, 2000, 1);
    const Result serial_b = run(Mode::converter, b, 2000, 2);
    Result parallel_a;
    Result parallel_b;
    for (int round = 0; round < 2; ++round) {
        std::thread first([&] { parallel_a = run(Mode::converter, a, 2000, 1); });
        std::thread second([&] { parallel_b = run(Mode::converter, b, 2000, 2); });
        first.join();
        second.join();
        expect_same_bits(serial_a, parallel_a);
        expect_same_bits(serial_b, parallel_b);
    }
}

// Grid points spread over the cores are each summed in one thread.
TEST(Search, ThreadCountLeavesTheBitsAlone) {
    const coder::array<double, 2> x = busy_record(16384, 2000, 48.8, 50.6);
    const int previous = omp_get_max_threads();
    omp_set_num_threads(1);
    const Result one = run(Mode::mains, x, 2000, 1);
    omp_set_num_threads(previous > 1 ? previous : 4);
    const Result many = run(Mode::mains, x, 2000, 1);
    omp_set_num_threads(previous);
    expect_same_bits(one, many);
}

}  // namespace
