#include "numeric/vibration_parameters/bearing_lines.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numeric/conditioning/zoom_dft.h"
#include "numeric/fft/fft.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/complex_order.h"
#include "numeric/stats/extrema.h"
#include "numeric/stats/math_helpers.h"

namespace numeric::coder {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Line {
    double amplitude;
    double frequency;
};
constexpr Line kUnmeasured{kNaN, kNaN};

bearing_lines assemble(const Line& bpfo, const Line& bpfi, const Line& ftf, const Line& bsf) {
    return {bpfo.amplitude, bpfi.amplitude, bpfo.frequency, bpfi.frequency,
            ftf.amplitude,  ftf.frequency,  bsf.amplitude,  bsf.frequency};
}

bearing_lines zeros() { return {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}; }

// The envelope spectrum of a record, shared by the four windows.
struct Envelope {
    array<double, 1> es;
    array<double, 1> f;
};

// Strongest envelope line strictly inside (f − 5·df, 5·df + f).
Line envelope_line(const Envelope& env, double f) {
    const int lines = env.f.numel();
    if (lines < 2 || !std::isfinite(f)) return kUnmeasured;
    const double df = env.f[1] - env.f[0];
    const double lo = f - df * 5.0;
    const double hi = 5.0 * df + f;
    std::vector<double> window;
    for (int k = 0; k < lines; ++k) {
        if (env.f[k] > lo && env.f[k] < hi) window.push_back(env.es[k]);
    }
    if (window.empty()) return kUnmeasured;
    double amplitude = 0.0;
    std::int32_t p = 0;
    internal::maximum(window.data(), static_cast<std::int32_t>(window.size()), &amplitude, &p);
    return {amplitude, static_cast<double>(p) * df + lo};
}

// Strongest zoom-DFT value of the analytic signal z from f − 1 to f + 1 Hz.
Line correlation_line(const array<creal_T, 2>& z, double fs, double N, double f) {
    if (!std::isfinite(f) || !(N >= 1.0 && std::isfinite(N)) || !(std::isfinite(fs) && fs > 0.0)) return kUnmeasured;
    array<creal_T, 2> S;
    cor_for_10mHz(z, 1.0 / fs, f - 1.0, f + 1.0, N, S);
    if (S.numel() == 0) return kUnmeasured;
    creal_T best{};
    std::int32_t p = 0;
    internal::maximum(S.data(), S.numel(), &best, &p);
    return {rt_hypotd_snf(best.re, best.im), static_cast<double>(p - 1) * 0.01 + (f - 1.0)};
}

bearing_lines measure_on_envelope(const array<double, 2>& x, double fe, const bearing_frequencies& f) {
    if (x.numel() < 2) return assemble(kUnmeasured, kUnmeasured, kUnmeasured, kUnmeasured);
    Envelope env;
    array<double, 1> envelope, t;
    envspectrum(x, fe, env.es, env.f, envelope, t);
    return assemble(envelope_line(env, f.bpfo), envelope_line(env, f.bpfi), envelope_line(env, f.ftf),
                    envelope_line(env, f.bsf));
}

}  // namespace

double ball_spin_frequency(double c, double r, double d, double D, double fr) {
    return ((1.0 - c * c * r) * (D / d)) * fr;
}

bearing_frequencies bearing_defect_frequencies(double d, double D, double phi, double nb, double fr) {
    const double c = std::cos(phi);
    const double r = d / D;
    const double rc = r * c;
    bearing_frequencies f;
    f.bpfi = ((1.0 + rc) * (nb / 2.0)) * fr;
    f.bpfo = ((1.0 - rc) * (nb / 2.0)) * fr;
    f.ftf = (0.5 * (1.0 - r * c)) * fr;
    f.bsf = ball_spin_frequency(c, r, d, D, fr);
    return f;
}

bearing_lines vibro_rms_bpfio(const array<double, 2>& x, double fs, double N, double fr, std::string_view method,
                              double d, double D, double phi, double nb) {
    const bearing_frequencies f = bearing_defect_frequencies(d, D, phi, nb, fr);
    if (method == "mode_bpf_envspectrum") return measure_on_envelope(x, fs, f);
    if (method != "mode_bpf_filter_cor") return zeros();
    if (x.numel() < 2) return assemble(kUnmeasured, kUnmeasured, kUnmeasured, kUnmeasured);
    array<creal_T, 2> z;
    hilbert(x, z);
    return assemble(correlation_line(z, fs, N, f.bpfo), correlation_line(z, fs, N, f.bpfi),
                    correlation_line(z, fs, N, f.ftf), correlation_line(z, fs, N, f.bsf));
}

bearing_lines vibro_rms_bpfio_lite(const array<double, 2>& x, double d, double D, double phi, double nb, double fr) {
    if (fr == 0.0) return zeros();
    return measure_on_envelope(x, 2000.0, bearing_defect_frequencies(d, D, phi, nb, fr));
}

}  // namespace numeric::coder
