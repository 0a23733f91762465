#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "motor_signals.h"
#include "numeric/numeric.h"
#include "numeric/stats/arrays.h"

namespace {

using motor_test::complex_tones;
using numeric::coder::cor_left_and_right;
using numeric::coder::internal::sideband_bands;
using numeric::coder::internal::SidebandBands;

using stats_test::kInf;
using stats_test::kNaN;

struct Search {
    double slip;
    double Frm;
};

Search search(const coder::array<creal_T, 2>& x, double Freal, double p, const SidebandBands& b, double N) {
    Search s{};
    cor_left_and_right(x, Freal, p, b.L1, b.L2, b.R1, b.R2, N, &s.slip, &s.Frm);
    return s;
}

struct BandCase {
    double p;
    double L1, L2, R1, R2;
};

// The bands at a 50 Hz supply, 1244 grid points each, whatever p.
TEST(SidebandBands, AtFiftyHertz) {
    const BandCase cases[] = {
        {1.0, 0.0, 2.486, 97.514, 100.0},
        {2.0, 25.0, 27.486, 72.514, 75.0},
        {3.0, 33.332, 35.818, 64.18, 66.666},
        {4.0, 37.5, 39.986, 60.014, 62.5},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.p);
        const SidebandBands b = sideband_bands(50.0, c.p);
        EXPECT_EQ(b.nb, 1244.0);
        EXPECT_NEAR(b.L1, c.L1, 1e-9);
        EXPECT_NEAR(b.L2, c.L2, 1e-9);
        EXPECT_NEAR(b.R1, c.R1, 1e-9);
        EXPECT_NEAR(b.R2, c.R2, 1e-9);
        EXPECT_EQ(b.Fd, 20.0);
        EXPECT_EQ(numeric::coder::zoom_dft_point_count(b.L1, 0.002, b.L2), 1244);
    }
}

TEST(SidebandSearch, OnePolePairRightLine) {
    const coder::array<creal_T, 2> x = complex_tones(4096, {{1.0, 99.0}});
    const Search s = search(x, 50.0, 1.0, sideband_bands(50.0, 1.0), 4096.0);
    EXPECT_NEAR(s.slip, 0.02, 1e-12);
    EXPECT_NEAR(s.Frm, 49.0, 1e-10);
}

TEST(SidebandSearch, OnePolePairLeftLine) {
    const coder::array<creal_T, 2> x = complex_tones(4096, {{1.0, 1.5}});
    const Search s = search(x, 50.0, 1.0, sideband_bands(50.0, 1.0), 4096.0);
    EXPECT_NEAR(s.slip, 0.03, 1e-12);  // f / Freal
    EXPECT_NEAR(s.Frm, 48.5, 1e-10);
}

TEST(SidebandSearch, TwoPolePairsMirrorPair) {
    const coder::array<creal_T, 2> x = complex_tones(4096, {{1.0, 25.5}, {1.0, 74.5}});
    const Search s = search(x, 50.0, 2.0, sideband_bands(50.0, 2.0), 4096.0);
    EXPECT_NEAR(s.slip, 0.02, 1e-12);
    EXPECT_NEAR(s.Frm, 24.5, 1e-10);
}

// A zero record ties every grid point: the lowest frequency wins, the
// left band for p = 1.
TEST(SidebandSearch, TiesGoToTheLowestFrequency) {
    const coder::array<creal_T, 2> zeros = complex_tones(4096, {});
    for (double p : {1.0, 2.0, 3.0, 4.0}) {
        SCOPED_TRACE(p);
        const SidebandBands b = sideband_bands(50.0, p);
        const Search s = search(zeros, 50.0, p, b, 4096.0);
        const double expected = p == 1.0 ? b.L1 / 50.0 : ((b.L1 - 50.0) * p + 50.0) / 50.0;
        EXPECT_EQ(s.slip, expected);
        EXPECT_EQ(s.Frm, (1.0 - expected) * 50.0 / p);
    }
}

TEST(SidebandSearch, UnusableInputsGiveNaN) {
    const coder::array<creal_T, 2> x = complex_tones(4096, {{1.0, 99.0}});
    const SidebandBands b = sideband_bands(50.0, 1.0);
    for (double N : {0.0, 0.5, -1.0, kNaN}) {
        const Search s = search(x, 50.0, 1.0, b, N);
        EXPECT_TRUE(std::isnan(s.slip) && std::isnan(s.Frm)) << N;
    }
    Search s{};
    cor_left_and_right(x, 50.0, 2.0, 3.0, 2.0, b.R1, b.R2, 4096.0, &s.slip, &s.Frm);
    EXPECT_TRUE(std::isnan(s.slip) && std::isnan(s.Frm));
    for (double edge : {kNaN, kInf, -kInf}) {
        cor_left_and_right(x, 50.0, 1.0, b.L1, b.L2, b.R1, edge, 4096.0, &s.slip, &s.Frm);
        EXPECT_TRUE(std::isnan(s.slip) && std::isnan(s.Frm)) << edge;
        cor_left_and_right(x, 50.0, 3.0, edge, b.L2, b.R1, b.R2, 4096.0, &s.slip, &s.Frm);
        EXPECT_TRUE(std::isnan(s.slip) && std::isnan(s.Frm)) << edge;
    }
}

TEST(SidebandSearch, CountBeyondTheRecordUsesTheRecord) {
    const coder::array<creal_T, 2> x = complex_tones(2000, {{1.0, 25.6}, {1.0, 74.4}});
    const SidebandBands b = sideband_bands(50.0, 2.0);
    const Search whole = search(x, 50.0, 2.0, b, 2000.0);
    const Search beyond = search(x, 50.0, 2.0, b, 1e9);
    EXPECT_EQ(whole.slip, beyond.slip);
    EXPECT_EQ(whole.Frm, beyond.Frm);
    EXPECT_NEAR(whole.slip, 0.024, 1e-12);
}

}  // namespace
