// The chirp-z transform on a frequency grid against sums formed
// independently in long double, a closed form, its refusals and the bits of
// its kept kernels.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "numeric/fft/fft.h"

namespace {

namespace nc = numeric::coder;
using Sums = std::vector<std::complex<long double>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();

// S_i = sum over k = 1 ... n of x_k e^(-j 2 pi c), c = k (f1 + i step) dt
// in cycles, whose whole part is dropped before the angle is formed.
Sums long_double_sums(const std::vector<std::complex<double>>& x, double f1, double step, double dt, int points) {
    const long double two_pi = 6.283185307179586476925286766559L;
    Sums out(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const long double f = static_cast<long double>(f1) + static_cast<long double>(i) * step;
        std::complex<long double> sum = 0.0L;
        for (std::size_t k = 1; k <= x.size(); ++k) {
            long double cycles = static_cast<long double>(k) * f * static_cast<long double>(dt);
            cycles -= std::floor(cycles);
            const long double angle = two_pi * cycles;
            sum += std::complex<long double>(x[k - 1]) * std::complex<long double>(std::cos(angle), -std::sin(angle));
        }
        out[static_cast<std::size_t>(i)] = sum;
    }
    return out;
}

coder::array<creal_T, 2> complex_row(const std::vector<std::complex<double>>& x) {
    coder::array<creal_T, 2> row;
    row.set_size(1, static_cast<std::int32_t>(x.size()));
    for (std::size_t k = 0; k < x.size(); ++k) row[static_cast<std::int32_t>(k)] = {x[k].real(), x[k].imag()};
    return row;
}

coder::array<double, 2> real_row(const std::vector<std::complex<double>>& x) {
    coder::array<double, 2> row;
    row.set_size(1, static_cast<std::int32_t>(x.size()));
    for (std::size_t k = 0; k < x.size(); ++k) row[static_cast<std::int32_t>(k)] = x[k].real();
    return row;
}

std::vector<std::complex<double>> noise_record(int n, bool complex, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> value;
    std::vector<std::complex<double>> x(static_cast<std::size_t>(n));
    for (auto& v : x) v = {value(random), complex ? value(random) : 0.0};
    return x;
}

bool same_bits(const coder::array<creal_T, 2>& a, const coder::array<creal_T, 2>& b) {
    if (a.size(0) != b.size(0) || a.size(1) != b.size(1)) return false;
    for (std::int32_t i = 0; i < a.numel(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(creal_T)) != 0) return false;
    }
    return true;
}

// The error the transform may make: its phases are formed in double, so
// each carries a few units in the last place of the largest phase psi, and
// its transforms add a few units per stage; both act on at most the root
// sum square of the record times the square root of its length.
double error_bound(const std::vector<std::complex<double>>& x, double f1, double step, double dt, int points) {
    const double n = static_cast<double>(x.size());
    const double theta = std::abs(6.283185307179586 * f1 * dt);
    const double phi = std::abs(6.283185307179586 * step * dt);
    const double psi = n * (theta + phi * n / 2.0) + phi * points * points / 2.0;
    double energy = 0.0;
    for (const auto& v : x) energy += std::norm(v);
    const double stages = std::log2(n + points);
    return kEps * (psi + 4.0 * stages) * std::sqrt(n * energy);
}

struct GridCase {
    int n;
    bool complex;
    double f1, step, dt;
    int points;
};

TEST(ChirpZ, AgreesWithLongDoubleSums) {
    const GridCase cases[] = {
        {1, true, 10.0, 0.01, 0.001, 5},        // one sample
        {7, false, 0.0, 0.5, 0.01, 1},          // one point
        {1000, true, 49.6, 0.002, 0.002, 401},  // the fine supply scan
        {1000, false, 24.8, 0.002, 1.0 / 2048, 201},
        {1848, true, 7.0, 0.01, 8.0 / 3200, 201},      // n + points - 1 = 2048 exactly
        {1849, true, 7.0, 0.01, 8.0 / 3200, 201},      // one more: the next power of two
        {150, true, 7.0, 0.01, 8.0 / 3200, 5401},      // the converter-fed grid, longer than the record
        {2000, false, 1019.0, 0.01, 1.0 / 2048, 101},  // near the Nyquist frequency
        {1200, true, -30.0, 0.015, 1.0 / 1000, 201},   // negative frequencies
        {1200, true, 60.4, -0.002, 0.002, 301},        // a grid run downward
        {4096, false, 0.0, 0.1, 0.002, 101},           // from 0 Hz
    };
    // On power-of-two convolutions, and on mixed-radix ones.
    for (const GridCase& c : cases) {
        for (const double zoom_method : {2.0, 3.0}) {
            const auto method = numeric::TransformContext::of_zoom_method(zoom_method);
            SCOPED_TRACE(testing::Message()
                         << c.n << (c.complex ? " complex" : " real") << " f1 " << c.f1 << " step " << c.step << " dt "
                         << c.dt << " points " << c.points << " zoom_method " << zoom_method);
            const auto x = noise_record(c.n, c.complex, static_cast<unsigned>(c.n + c.points));
            coder::array<creal_T, 2> S;
            const bool done = c.complex ? nc::chirp_z(complex_row(x), c.n, c.f1, c.step, c.dt, c.points, S, method)
                                        : nc::chirp_z(real_row(x), c.n, c.f1, c.step, c.dt, c.points, S, method);
            ASSERT_TRUE(done);
            ASSERT_EQ(1, S.size(0));
            ASSERT_EQ(c.points, S.size(1));
            const Sums expected = long_double_sums(x, c.f1, c.step, c.dt, c.points);
            const double bound = error_bound(x, c.f1, c.step, c.dt, c.points);
            double worst = 0.0;
            for (int i = 0; i < c.points; ++i) {
                const auto e = expected[static_cast<std::size_t>(i)];
                worst = std::max(worst, std::hypot(S[i].re - static_cast<double>(e.real()),
                                                   S[i].im - static_cast<double>(e.imag())));
            }
            EXPECT_LE(worst, bound);
        }
    }
}

// A complex tone e^(j 2 pi f0 k dt) gives n at f0 and the Dirichlet kernel
// |sin(pi d n dt) / sin(pi d dt)| at a distance d from it.
TEST(ChirpZ, ToneGivesItsSampleCountAndTheDirichletKernel) {
    const int n = 5000;
    const double dt = 1.0 / 2000;
    const double f0 = 24.5;
    std::vector<std::complex<double>> x(n);
    for (int k = 1; k <= n; ++k) x[k - 1] = std::polar(1.0, 6.283185307179586 * f0 * k * dt);
    coder::array<creal_T, 2> S;
    // 24.3 ... 24.7 Hz by 0.002: point 100 lies at f0.
    ASSERT_TRUE(nc::chirp_z(complex_row(x), n, 24.3, 0.002, dt, 201, S));
    EXPECT_NEAR(n, S[100].re, 1e-11 * n);
    EXPECT_NEAR(0.0, S[100].im, 1e-11 * n);
    const double pi = 3.141592653589793;
    for (int i : {0, 37, 99, 101, 200}) {
        const double d = (i - 100) * 0.002;
        const double dirichlet = std::abs(std::sin(pi * d * n * dt) / std::sin(pi * d * dt));
        EXPECT_NEAR(dirichlet, std::hypot(S[i].re, S[i].im), 1e-11 * n) << i;
    }
}

TEST(ChirpZ, SampleCountsAndEmptyGrids) {
    const auto x = noise_record(300, true, 5);
    const coder::array<creal_T, 2> row = complex_row(x);
    coder::array<creal_T, 2> S;
    for (std::int32_t none : {0, -5}) {
        ASSERT_TRUE(nc::chirp_z(row, none, 10.0, 0.01, 0.001, 4, S));
        ASSERT_EQ(4, S.size(1));
        for (const creal_T& v : S) {
            EXPECT_EQ(0.0, v.re);
            EXPECT_EQ(0.0, v.im);
        }
    }
    ASSERT_TRUE(nc::chirp_z(row, 300, 10.0, 0.01, 0.001, 0, S));
    EXPECT_EQ(1, S.size(0));
    EXPECT_EQ(0, S.size(1));
    // More samples than the record holds count as the record.
    coder::array<creal_T, 2> whole;
    coder::array<creal_T, 2> beyond;
    ASSERT_TRUE(nc::chirp_z(row, 300, 10.0, 0.01, 0.001, 9, whole));
    ASSERT_TRUE(nc::chirp_z(row, 1000000, 10.0, 0.01, 0.001, 9, beyond));
    EXPECT_TRUE(same_bits(whole, beyond));
}

TEST(ChirpZ, RefusesWhatItCannotTransform) {
    auto x = noise_record(64, true, 7);
    coder::array<creal_T, 2> S;
    S.set_size(1, 3);
    for (creal_T& v : S) v = {-1.0, -2.0};
    struct Case {
        double f1, step, dt;
        std::int32_t points;
    };
    const Case cases[] = {
        {kNaN, 0.01, 0.001, 5},  {10, kInf, 0.001, 5},       {10, 0.01, kNaN, 5},
        {-kInf, 0.01, 0.001, 5}, {10, 0.01, 0.001, 1 << 29},  // 64 + 2^29 - 1 points need a transform of 2^30
    };
    const coder::array<creal_T, 2> row = complex_row(x);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.f1 << " " << c.step << " " << c.dt << " " << c.points);
        EXPECT_FALSE(nc::chirp_z(row, 64, c.f1, c.step, c.dt, c.points, S));
    }
    for (const double bad : {kNaN, kInf, -kInf}) {
        x[40] = {0.5, bad};
        EXPECT_FALSE(nc::chirp_z(complex_row(x), 64, 10, 0.01, 0.001, 5, S)) << bad;
        auto real = real_row(x);
        real[13] = bad;
        EXPECT_FALSE(nc::chirp_z(real, 64, 10, 0.01, 0.001, 5, S)) << bad;
    }
    // A sample that is not finite beyond the n used does not count.
    EXPECT_TRUE(nc::chirp_z(complex_row(x), 40, 10, 0.01, 0.001, 1, S));
    EXPECT_EQ(1, S.size(1));
}

// Each thread keeps the kernels it made; a kept kernel, another thread's
// and a grid run as a task of a team give the bits of a fresh one.
TEST(ChirpZ, KeptKernelsAndThreadsGiveTheBitsOfAFreshOne) {
    const auto x = noise_record(3000, true, 11);
    const coder::array<creal_T, 2> row = complex_row(x);
    const double f1[3] = {24.8, 49.6, 74.4};
    coder::array<creal_T, 2> fresh[3];
    std::thread([&] {
        for (int g = 0; g < 3; ++g) {
            // Another grid between them, so that no kernel of these is kept.
            coder::array<creal_T, 2> other;
            nc::chirp_z(row, 3000 - g, 1.0, 0.003 + g * 0.001, 0.0005, 77 + g, other);
            nc::chirp_z(row, 3000, f1[g], 0.002, 0.0005, 201, fresh[g]);
        }
    }).join();
    coder::array<creal_T, 2> kept[3];
    for (int round = 0; round < 2; ++round) {
        for (int g = 0; g < 3; ++g) ASSERT_TRUE(nc::chirp_z(row, 3000, f1[g], 0.002, 0.0005, 201, kept[g]));
    }
    coder::array<creal_T, 2> in_team[3];
#pragma omp parallel num_threads(4)
#pragma omp masked
    {
        for (int g = 0; g < 3; ++g) {
#pragma omp task firstprivate(g)
            nc::chirp_z(row, 3000, f1[g], 0.002, 0.0005, 201, in_team[g]);
        }
#pragma omp taskwait
    }
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        EXPECT_TRUE(same_bits(fresh[g], kept[g]));
        EXPECT_TRUE(same_bits(fresh[g], in_team[g]));
    }
}

}  // namespace
