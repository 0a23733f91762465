// Synthetic vibration records for the module entry tests: accelerations in
// g built from lines with whole periods in the record (line i starts at
// phase 0.3·i), the velocity a line
// shows after the trapezoid integration, and raw sensor values that invert
// each sensor conversion (with a DC offset, so no sample is 0).
#pragma once

#include <cmath>
#include <vector>

#include "numeric/common.h"

namespace vibro_test {

constexpr double kPi = 3.14159265358979323846;

struct tone {
    double frequency;  // Hz
    double amplitude;  // g
};

// An amplitude-modulated carrier: carrier·(1 + depth·cos 2π·f_mod·t)·cos 2π·f_c·t.
struct modulated {
    double carrier_frequency;
    double carrier_amplitude;
    double depth;
    double modulation_frequency;
};

inline std::vector<double> acceleration(double fs, int n, const std::vector<tone>& tones,
                                        const std::vector<modulated>& carriers = {}) {
    std::vector<double> a(static_cast<std::size_t>(n), 0.0);
    for (int k = 0; k < n; ++k) {
        const double t = k / fs;
        double v = 0.0;
        int i = 0;
        for (const tone& s : tones) v += s.amplitude * std::cos(2 * kPi * s.frequency * t + 0.3 * ++i);
        for (const modulated& c : carriers) {
            v += c.carrier_amplitude * (1 + c.depth * std::cos(2 * kPi * c.modulation_frequency * t)) *
                 std::cos(2 * kPi * c.carrier_frequency * t);
        }
        a[static_cast<std::size_t>(k)] = v;
    }
    return a;
}

// The velocity amplitude (mm/s) that a line of A g at f Hz shows after the
// trapezoid integration at fs: 9.8·1000·A/ω·(ωΔt/2)/tan(ωΔt/2).
inline double velocity_of(double A, double f, double fs) {
    const double w = 2 * kPi * f;
    const double h = w / fs / 2;
    return 9.8 * 1000 * A / w * h / std::tan(h);
}

// The acceleration amplitude (g) whose line shows V mm/s.
inline double acceleration_for(double V, double f, double fs) { return V / velocity_of(1.0, f, fs); }

template <typename Raw>
coder::array<double, 2> row_of(const std::vector<double>& g, Raw raw) {
    coder::array<double, 2> r;
    r.set_size(1, static_cast<int>(g.size()));
    for (int k = 0; k < r.numel(); ++k) r[k] = raw(g[static_cast<std::size_t>(k)]);
    return r;
}

// 24-bit ADS131 counts for sensitivity g_del mV/g; negative voltages sit in
// the upper half of the range, offset 16,777,216 (16,777,215 for the
// single-axis module).
inline coder::array<double, 2> ads131_counts(const std::vector<double>& g, double g_del,
                                             double negative_offset = 16777216.0) {
    return row_of(g, [=](double v) {
        const double c = (v * g_del + 7.0) * 8388608.0 / 1200.0;
        return c < 0 ? c + negative_offset : c;
    });
}

inline coder::array<double, 2> iis3dwb_counts(const std::vector<double>& g, double FS) {
    return row_of(g, [=](double v) { return (v + 0.02) * 32768.0 / FS; });
}

inline coder::array<double, 2> kw87x_samples(const std::vector<double>& g) {
    return row_of(g, [](double v) { return (v + 0.02) * 1000000.0; });
}

inline coder::array<double, 2> lis344_counts(const std::vector<double>& g, double ku, double g_del) {
    return row_of(g, [=](double v) { return v * g_del / 1.0681766510009765 * ku / 1.1 + 300.0; });
}

}  // namespace vibro_test
