// Every routine that finds a line on a zoom-DFT grid, run with the direct
// sums and with the chirp-z transform on a synthetic vibration record and on
// real recordings, one per sampling rate (tests/data/bearing_records): each
// line at the same grid position, its amplitude within 1e-9 of itself. A
// line found at another position whose amplitude lies within that
// tolerance is a tie of two grid points, which rounding may break either
// way; the test counts them in its log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "numeric/numeric.h"
#include "support/npy_record.h"

#ifndef BEARING_RECORDS_DIR
#error "BEARING_RECORDS_DIR names the folder of the bearing records"
#endif

namespace {

namespace nc = numeric::coder;

constexpr double kTolerance = 1e-9;

struct Line {
    double frequency;
    double amplitude;
};

// A record of acceleration (g) at `rate` with the shaft frequency of its
// machine and its bearing (6205 where the rig has no other).
struct Record {
    std::string name;
    double rate;
    double shaft_hz;
    double p;
    numeric::Mains mains;
    std::vector<double> g;
    double d = 7.94, D = 39.04, n = 9;
};

coder::array<double, 2> row_of(const std::vector<double>& v) {
    coder::array<double, 2> r;
    r.set_size(1, static_cast<std::int32_t>(v.size()));
    std::copy(v.begin(), v.end(), r.begin());
    return r;
}

// Half a second at 2048 Hz: a shaft line at 25 Hz with its 2x and 3x, an
// outer-race line and noise.
Record synthetic() {
    Record r{"synthetic", 2048, 25, 2, numeric::Mains::hz50, std::vector<double>(1024)};
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 0.005);
    const double pi = 3.141592653589793;
    for (int k = 0; k < 1024; ++k) {
        const double t = k / r.rate;
        r.g[static_cast<std::size_t>(k)] = 0.1 * std::sin(2 * pi * 25 * t) + 0.03 * std::sin(2 * pi * 50 * t + 1) +
                                           0.02 * std::sin(2 * pi * 75 * t + 2) + 0.05 * std::sin(2 * pi * 80 * t) +
                                           noise(random);
    }
    return r;
}

// The first 8,192 samples of a recording.
Record recording(const char* name, double rate, double shaft_hz, double p, numeric::Mains mains) {
    std::vector<double> g = npy_float32_record(std::string(BEARING_RECORDS_DIR) + "/" + name + ".npy");
    g.resize(8192);
    return {name, rate, shaft_hz, p, mains, g};
}

// The lines every finder gives on the velocity of a record.
std::vector<Line> lines_of(const Record& r, const numeric::TransformContext& zoom) {
    const coder::array<double, 2> x = row_of(r.g);
    coder::array<double, 2> acc, vel, dsp;
    nc::ACC_VEL_DSP(x, r.rate, acc, vel, dsp);
    const double dt = 1.0 / r.rate;
    const double N = static_cast<double>(vel.numel());
    std::vector<Line> lines;

    for (const char* mode : {"frequency_fixed", "frequency_control"}) {
        const std::int32_t size[2] = {1, static_cast<std::int32_t>(std::string(mode).size())};
        Line search{};
        nc::find_rotor_freq_base(vel, r.rate, mode, size, r.p, &search.frequency, &search.amplitude, r.mains, zoom);
        lines.push_back(search);
    }
    coder::array<creal_T, 2> z;
    nc::hilbert(vel, z);
    Line analytic{};
    double level = 0.0;
    nc::search_rotor_frequency_fixed_analytic(z, r.rate, N, r.p, &analytic.frequency, &analytic.amplitude, &level,
                                              r.mains, zoom);
    lines.push_back(analytic);

    double a[3], f[3], flags[3];
    nc::find_rotor_freq_all(vel, r.shaft_hz, dt, N, &a[0], &a[1], &a[2], &f[0], &f[1], &f[2], &flags[0], &flags[1],
                            &flags[2], zoom);
    for (int k = 0; k < 3; ++k) lines.push_back({f[k], a[k]});
    double a10[10], f10[10], flags10[10];
    nc::find_rotor_freq_all_10(vel, r.shaft_hz, dt, N, a10, f10, flags10, zoom);
    for (int k = 0; k < 10; ++k) lines.push_back({f10[k], a10[k]});
    double a2[2], f2[2], flags2[2];
    nc::find_Freal_freq_all(vel, dt, N, a2, f2, flags2, r.mains, zoom);
    for (int k = 0; k < 2; ++k) lines.push_back({f2[k], a2[k]});
    Line whirl{r.shaft_hz, 0.0};
    double flag = 0.0;
    nc::find_oil_whirl_instability_freq(vel, &whirl.frequency, dt, N, &whirl.amplitude, &flag, zoom);
    lines.push_back(whirl);
    Line refined{r.shaft_hz, 0.0};
    refined.amplitude = nc::find_rotor_freq_zt410(vel, &refined.frequency, dt, N, zoom);
    lines.push_back(refined);
    const nc::BearingLines b =
        nc::vibro_rms_bpfio(x, r.rate, N, r.shaft_hz, nc::kCorrelationMethod, r.d, r.D, 0.0, r.n, zoom);
    lines.insert(lines.end(), {{b.bpfoFrequency, b.bpfoAmplitude},
                               {b.bpfiFrequency, b.bpfiAmplitude},
                               {b.ftfFrequency, b.ftfAmplitude},
                               {b.bsfFrequency, b.bsfAmplitude}});
    return lines;
}

// The motor estimate of a magnet channel at 500 Hz (a 50 Hz supply line
// with the slip side lines of a rotor of two pole pairs, and noise), for p
// = 1 ... 4: supply frequency, its line, rotor frequency and slip; then the
// side-line levels at the estimate.
std::vector<Line> motor_lines(const numeric::TransformContext& zoom) {
    std::vector<double> m(8192);
    std::mt19937 random(2);
    std::normal_distribution<double> noise(0.0, 5.0);
    const double pi = 3.141592653589793;
    for (std::size_t k = 0; k < m.size(); ++k) {
        const double t = static_cast<double>(k) / 500.0;
        m[k] = 1000 * std::cos(2 * pi * 50.02 * t) + 50 * std::cos(2 * pi * 25.51 * t) +
               50 * std::cos(2 * pi * 74.53 * t) + noise(random);
    }
    const coder::array<double, 2> x = row_of(m);
    std::vector<Line> lines;
    for (double p : {1.0, 2.0, 3.0, 4.0}) {
        double Freal, Amp, Frm, slip, rpm, torque, weak;
        nc::cal_param_ad_par(x, 5500, p, 8192, 0, nc::LowSupplyRule::keep, &Freal, &Amp, &Frm, &slip, &rpm, &torque,
                             &weak, numeric::Mains::hz50, zoom);
        lines.push_back({Freal, Amp});
        lines.push_back({Frm, slip});
        double pair1[4], pair2[4];
        nc::cal_param_ad_error(x, 8192, 2 * p, Freal, slip, pair1, pair2, zoom);
        for (int k = 0; k < 4; ++k) lines.push_back({0.0, pair1[k]});
        for (int k = 0; k < 4; ++k) lines.push_back({0.0, pair2[k]});
    }
    return lines;
}

bool within(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b || std::abs(a - b) <= kTolerance * std::max(std::abs(a), std::abs(b));
}

// The lines of both methods compared; returns the number of ties.
int compare(const std::string& what, const std::vector<Line>& direct, const std::vector<Line>& chirp) {
    EXPECT_EQ(direct.size(), chirp.size()) << what;
    int ties = 0;
    for (std::size_t i = 0; i < std::min(direct.size(), chirp.size()); ++i) {
        SCOPED_TRACE(testing::Message() << what << " line " << i);
        const bool same_position = direct[i].frequency == chirp[i].frequency ||
                                   (std::isnan(direct[i].frequency) && std::isnan(chirp[i].frequency));
        EXPECT_TRUE(within(direct[i].amplitude, chirp[i].amplitude))
            << direct[i].amplitude << " against " << chirp[i].amplitude;
        if (!same_position) ++ties;
    }
    return ties;
}

TEST(ZoomMethodPositions, EveryLineAtTheSamePositionOrATie) {
    Record mfpt = recording("mfpt_OR_vload_6", 24414, 24.8, 2, numeric::Mains::hz50);
    mfpt.d = 5.969;
    mfpt.D = 31.623;
    mfpt.n = 8;
    const Record records[] = {
        synthetic(),
        recording("inner_race", 12000, 29.95, 2, numeric::Mains::hz60),
        recording("mfs_OR5_1200", 25600, 20.0, 1, numeric::Mains::hz50),
        mfpt,
    };
    int ties = 0;
    int lines = 0;
    for (const Record& r : records) {
        const std::vector<Line> direct = lines_of(r, numeric::TransformContext{});
        ties += compare(r.name, direct, lines_of(r, numeric::TransformContext::of_zoom_method(2)));
        lines += static_cast<int>(direct.size());
    }
    const std::vector<Line> motor = motor_lines(numeric::TransformContext{});
    ties += compare("motor estimate", motor, motor_lines(numeric::TransformContext::of_zoom_method(2)));
    lines += static_cast<int>(motor.size());
    std::printf("%d lines, %d ties of two grid points\n", lines, ties);
}

}  // namespace
