// What every finder gives for a rotor frequency or a sample count it cannot
// measure with: no array is read outside, and no amplitude reads as measured.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "line_fixtures.h"
#include "numeric/numeric.h"

using line_test::kDt;
using line_test::kInf;
using line_test::kNaN;
using line_test::same_bits;
using line_test::tone;

namespace {

using Row = coder::array<double, 2>;

// Finders without a flag output store NaN in flag, so every flag check below is skipped for them.
struct Line {
    double amplitude, frequency, flag;  // flag NaN: the finder forms none
};

// run adapts one finder's call to the common (x, f, N) form and returns its lines in output order.
// lower_edges gives, for rotor frequency f, the frequency each line reports when no later grid
// point replaces the first. takes_f is false for the one finder that ignores f.
struct Finder {
    const char* name;
    bool takes_f;
    std::vector<Line> (*run)(const Row& x, double f, double N);
    std::vector<double> (*lower_edges)(double f);
};

const Finder kFinders[] = {
    {"find_rotor_freq_all", true,
     [](const Row& x, double f, double N) {
         double A[3], F[3], P[3];
         numeric::coder::find_rotor_freq_all(x, f, kDt, N, &A[0], &A[1], &A[2], &F[0], &F[1], &F[2], &P[0], &P[1],
                                             &P[2]);
         return std::vector<Line>{{A[0], F[0], P[0]}, {A[1], F[1], P[1]}, {A[2], F[2], P[2]}};
     },
     [](double f) {
         // For f = 25 the three lower edges are 24.8, 49.5 and 73.5.
         return std::vector<double>{f - 0.2, (f + f) - 0.5, f * 3.0 - 1.5};
     }},
    {"find_rotor_freq", true,
     [](const Row& x, double f, double N) {
         // f goes in by pointer and comes back as the found frequency, while the amplitude is the
         // return value.
         const double A = numeric::coder::find_rotor_freq(x, &f, kDt, N);
         return std::vector<Line>{{A, f, kNaN}};
     },
     [](double f) { return std::vector<double>{f - 0.2}; }},
    {"find_rotor_freq_zt410", true,
     [](const Row& x, double f, double N) {
         const double A = numeric::coder::find_rotor_freq_zt410(x, &f, kDt, N);
         return std::vector<Line>{{A, f, kNaN}};
     },
     [](double f) { return std::vector<double>{f - 0.1}; }},
    {"find_rotor_freq_all_10", true,
     [](const Row& x, double f, double N) {
         double A[10], F[10], P[10];
         numeric::coder::find_rotor_freq_all_10(x, f, kDt, N, A, F, P);
         std::vector<Line> lines;
         for (int k = 0; k < 10; ++k) lines.push_back({A[k], F[k], P[k]});
         return lines;
     },
     [](double f) {
         std::vector<double> edges;
         // Harmonic h has lower edge h f minus 0.2 for h = 1, 0.4 for h = 2 and 0.6 from h = 3 to
         // 10.
         for (int h = 1; h <= 10; ++h) edges.push_back(h * f - (h == 1 ? 0.2 : h == 2 ? 0.4 : 0.6));
         return edges;
     }},
    {"find_oil_whirl_instability_freq", true,
     [](const Row& x, double f, double N) {
         // f goes in through line.frequency, and the finder writes the frequency, amplitude and
         // flag back through the pointers.
         Line line{0.0, f, 0.0};
         numeric::coder::find_oil_whirl_instability_freq(x, &line.frequency, kDt, N, &line.amplitude, &line.flag);
         return std::vector<Line>{line};
     },
     [](double f) { return std::vector<double>{0.4 * f}; }},
    {"find_Freal_freq_all", false,
     [](const Row& x, double, double N) {
         double A[2], F[2], P[2];
         numeric::coder::find_Freal_freq_all(x, kDt, N, A, F, P);
         return std::vector<Line>{{A[0], F[0], P[0]}, {A[1], F[1], P[1]}};
     },
     [](double) {
         // This finder takes no rotor frequency, so its edges do not depend on f.
         return std::vector<double>{49.8, 99.6};
     }},
};

// The signal length; the tests pass N equal to it, above it and below 1.
constexpr int kLength = 200;

}  // namespace

// A NaN or infinite rotor frequency: frequency as computed from it, no
// amplitude, flag 1.
TEST(FinderGuards, NonFiniteRotorFrequency) {
    const Row x = tone(25.0, kLength);
    for (const Finder& finder : kFinders) {
        // With NaN, the frequency must be NaN; with infinity, it must be +inf. The amplitude must
        // be NaN in both cases, and any flag 1.
        if (!finder.takes_f) continue;
        for (double f : {kNaN, kInf}) {
            for (const Line& line : finder.run(x, f, kLength)) {
                if (std::isnan(f)) {
                    EXPECT_TRUE(std::isnan(line.frequency)) << finder.name;
                } else {
                    EXPECT_EQ(line.frequency, kInf) << finder.name;
                }
                EXPECT_TRUE(std::isnan(line.amplitude)) << finder.name << " " << f;
                if (!std::isnan(line.flag)) {
                    EXPECT_EQ(line.flag, 1.0) << finder.name << " " << f;
                }
            }
        }
    }
}

TEST(FinderGuards, NAboveTheLengthCountsAsTheLength) {
    const Row x = tone(25.07, kLength);
    for (const Finder& finder : kFinders) {
        // N one past the data must give bit-for-bit the same lines as N equal to the length.
        const std::vector<Line> beyond = finder.run(x, 25.0, kLength + 1);
        const std::vector<Line> at = finder.run(x, 25.0, kLength);
        for (std::size_t k = 0; k < at.size(); ++k) {
            EXPECT_TRUE(same_bits(beyond[k].amplitude, at[k].amplitude)) << finder.name << " " << k;
            EXPECT_TRUE(same_bits(beyond[k].frequency, at[k].frequency)) << finder.name << " " << k;
            EXPECT_TRUE(same_bits(beyond[k].flag, at[k].flag)) << finder.name << " " << k;
        }
    }
}

// No samples: zero sums, so the lower edge, flag 1 and 0 / N.
TEST(FinderGuards, NBelowOneMeasuresNothing) {
    const Row x = tone(25.07, kLength);
    const double f = 25.0;
    for (const Finder& finder : kFinders) {
        for (double N : {0.0, 0.5}) {
            const std::vector<Line> lines = finder.run(x, f, N);
            const std::vector<double> edges = finder.lower_edges(f);
            ASSERT_EQ(lines.size(), edges.size()) << finder.name;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                EXPECT_EQ(lines[k].frequency, edges[k]) << finder.name << " " << k;
                if (!std::isnan(lines[k].flag)) {
                    EXPECT_EQ(lines[k].flag, 1.0) << finder.name;
                }
                // The existing 0 / N rule gives NaN for N = 0 (0 / 0) and exactly 0 for N = 0.5.
                if (N == 0.0) {
                    EXPECT_TRUE(std::isnan(lines[k].amplitude)) << finder.name << " " << k;
                } else {
                    EXPECT_EQ(lines[k].amplitude, 0.0) << finder.name << " " << k;
                }
            }
        }
    }
}

// One NaN sample spoils every grid value: the scan keeps the first point.
TEST(FinderGuards, NaNSampleGivesTheLowerEdgeWithoutAmplitude) {
    Row x = tone(25.07, kLength);
    x[17] = kNaN;
    const double f = 25.0;
    for (const Finder& finder : kFinders) {
        const std::vector<Line> lines = finder.run(x, f, kLength);
        const std::vector<double> edges = finder.lower_edges(f);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // Comparisons with NaN are false, so no grid value replaces the first one and each
            // frequency stays exactly on its lower edge.
            EXPECT_EQ(lines[k].frequency, edges[k]) << finder.name << " " << k;
            EXPECT_TRUE(std::isnan(lines[k].amplitude)) << finder.name << " " << k;
            if (!std::isnan(lines[k].flag)) {
                EXPECT_EQ(lines[k].flag, 1.0) << finder.name << " " << k;
            }
        }
    }
}
