/*
 * Measures the four bearing defect lines and how far each stands out of its envelope spectrum.
 * vibro_rms_bpfio chooses the method: the two envelope methods form one envelope spectrum and
 * on_envelope reads every window and prominence from it, while the correlation method measures
 * five zoom-DFT windows of the analytic signal in parallel and still reads the prominences from
 * the plain envelope spectrum. Each path fills a Measured, and assemble maps it to BearingLines.
 * The ball keeps the stronger of its lines at the spin frequency and at twice it.
 */
#include "numeric/vibration_parameters/bearing_lines.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/conditioning/sample_count.h"
#include "numeric/conditioning/zoom_dft.h"
#include "numeric/core/parallel_values.h"
#include "numeric/fft/fft.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/complex_order.h"
#include "numeric/stats/math_helpers.h"
#include "numeric/vibration_parameters/spectrum_lines.h"

namespace numeric::coder {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lines on either side of a defect frequency in an envelope window, and the
// reach of the neighbourhood a prominence is judged against, Hz.
constexpr double kWindowLines = 5.0;
constexpr double kNeighbourhood = 10.0;
// Points of a zoom-DFT window: f - 1 to f + 1 Hz by 0.01 Hz.
constexpr std::int32_t kCorrelationPoints = 201;

using Line = SpectrumLine;
// Both amplitude and frequency are NaN, so that larger_present and second_kept treat the line as
// absent.
constexpr Line kUnmeasured{kNaN, kNaN};

// Whether larger_present keeps the second value.
bool second_kept(double first, double second) { return std::isnan(first) ? !std::isnan(second) : second > first; }
// The ball's line: the stronger of its two, with its frequency.
Line stronger(const Line& first, const Line& second) {
    // Ties keep the first line: two amplitudes of 0.3 give the spin-frequency line, and a NaN
    // first gives the second whenever that one is a number.
    return second_kept(first.amplitude, second.amplitude) ? second : first;
}

struct Measured {
    Line bpfo, bpfi, ftf, bsf;
    // The ball's prominence is chosen apart from its line: by larger prominence, not by the larger
    // amplitude stronger uses.
    double prominence[4];  // bpfo, bpfi, ftf, bsf
};

// The braces follow the declaration order of BearingLines (bpfo and bpfi amplitudes, then their
// frequencies, then ftf and bsf pairs, then the prominences), so a reordered field there must be
// reordered here.
BearingLines assemble(const Measured& m) {
    return {m.bpfo.amplitude, m.bpfi.amplitude, m.bpfo.frequency, m.bpfi.frequency, m.ftf.amplitude, m.ftf.frequency,
            m.bsf.amplitude,  m.bsf.frequency,  m.prominence[0],  m.prominence[1],  m.prominence[2], m.prominence[3]};
}

BearingLines unmeasured() {
    return assemble({kUnmeasured, kUnmeasured, kUnmeasured, kUnmeasured, {kNaN, kNaN, kNaN, kNaN}});
}
// The result for an unknown method text or a rotor frequency of exactly 0, told apart from the NaN
// of a record too short to measure.
BearingLines zeros() { return {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}; }

// An envelope spectrum of a record, shared by the windows.
struct Envelope {
    array<double, 1> es;
    array<double, 1> f;
};

Envelope envelope_of(const array<double, 2>& x, double fe, bool prewhitened, const TransformContext& context) {
    Envelope env;
    if (prewhitened) {
        prewhitened_envspectrum(x, fe, env.es, env.f, context);
    } else {
        array<double, 1> envelope, t;
        // The envelope and time outputs are only taken to call envspectrum and are dropped.
        envspectrum(x, fe, env.es, env.f, envelope, t, context);
    }
    return env;
}

Line envelope_line(const Envelope& env, double f) { return window_line(env.es, env.f, f, kWindowLines); }

double prominence(const Envelope& env, double f) {
    return line_prominence(env.es, env.f, f, kWindowLines, kNeighbourhood);
}

// The four prominences; the ball's the larger of its two lines'.
void prominences(const Envelope& env, const BearingFrequencies& f, Measured& m) {
    m.prominence[0] = prominence(env, f.bpfo);
    m.prominence[1] = prominence(env, f.bpfi);
    m.prominence[2] = prominence(env, f.ftf);
    m.prominence[3] = larger_present(prominence(env, f.bsf), prominence(env, 2.0 * f.bsf));
}

Measured on_envelope(const Envelope& env, const BearingFrequencies& f) {
    Measured m{envelope_line(env, f.bpfo),
               envelope_line(env, f.bpfi),
               envelope_line(env, f.ftf),
               stronger(envelope_line(env, f.bsf), envelope_line(env, 2.0 * f.bsf)),
               {}};
    prominences(env, f, m);
    return m;
}

// Strongest zoom-DFT value of the analytic signal z from f − 1 to f + 1 Hz.
Line correlation_line(const array<creal_T, 2>& z, double fs, double N, double f, const TransformContext& context) {
    // N must be finite and at least 1; a NaN defect frequency or rate gives an unmeasured line
    // instead of a zoom over a meaningless range.
    if (!std::isfinite(f) || !(N >= 1.0 && std::isfinite(N)) || !(std::isfinite(fs) && fs > 0.0)) return kUnmeasured;
    array<creal_T, 2> S;
    cor_for_10mHz(z, 1.0 / fs, f - 1.0, f + 1.0, N, S, context);
    if (S.numel() == 0) return kUnmeasured;
    creal_T best{};
    std::int32_t p = 0;
    internal::maximum(S.data(), S.numel(), &best, &p);
    // p counts from 1, so p = 101 of the 201 points gives (100)·0.01 + f − 1 = f exactly.
    return {rt_hypotd_snf(best.re, best.im), static_cast<double>(p - 1) * 0.01 + (f - 1.0)};
}

// The five windows (the ball's two), each measured whole by one thread.
Measured on_correlation(const array<double, 2>& x, double fs, double N, const BearingFrequencies& f,
                        const TransformContext& context) {
    array<creal_T, 2> z;
    hilbert(x, z, context);
    const double at[5] = {f.bpfo, f.bpfi, f.ftf, f.bsf, 2.0 * f.bsf};
    Line lines[5];
    // Each index writes only its own lines[k], so the threads share no output; the work estimate
    // from the samples used and 201 points is handed to for_each_value.
    internal::for_each_value(5, zoom_dft_work(internal::samples_used(N, z.numel()), kCorrelationPoints, context),
                             [&](std::int32_t k) { lines[k] = correlation_line(z, fs, N, at[k], context); });
    Measured m{lines[0], lines[1], lines[2], stronger(lines[3], lines[4]), {}};
    // The prominences always come from the non-prewhitened envelope spectrum at fs, whatever the
    // zoom-DFT windows found.
    prominences(envelope_of(x, fs, false, context), f, m);
    return m;
}

}  // namespace

double larger_present(double first, double second) { return second_kept(first, second) ? second : first; }

double ball_spin_frequency(double c, double r, double d, double D, double fr) {
    const double rc = r * c;
    return ((D / (2.0 * d)) * (1.0 - rc * rc)) * fr;
}

BearingFrequencies bearing_defect_frequencies(double d, double D, double phi, double nb, double fr) {
    const double c = std::cos(phi);
    const double r = d / D;
    const double rc = r * c;
    BearingFrequencies f;
    // With nb = 9, r·c = 0.2 and fr = 10 Hz: bpfi = 1.2·4.5·10 = 54 Hz, bpfo = 36 Hz, ftf =
    // 0.5·0.8·10 = 4 Hz, so bpfo equals nb·ftf.
    f.bpfi = ((1.0 + rc) * (nb / 2.0)) * fr;
    f.bpfo = ((1.0 - rc) * (nb / 2.0)) * fr;
    f.ftf = (0.5 * (1.0 - r * c)) * fr;
    f.bsf = ball_spin_frequency(c, r, d, D, fr);
    return f;
}

BearingLines vibro_rms_bpfio(const array<double, 2>& x, double fs, double N, double fr, std::string_view method,
                             double d, double D, double phi, double nb, const TransformContext& context) {
    const bool envelope = method == kEnvelopeMethod;
    const bool prewhitened = method == kPrewhitenedMethod;
    // An unknown method gives zeros before the record length is checked.
    if (!envelope && !prewhitened && method != kCorrelationMethod) return zeros();
    if (x.numel() < 2) return unmeasured();
    const BearingFrequencies f = bearing_defect_frequencies(d, D, phi, nb, fr);
    if (envelope || prewhitened) return assemble(on_envelope(envelope_of(x, fs, prewhitened, context), f));
    return assemble(on_correlation(x, fs, N, f, context));
}

BearingLines prewhitened_bearing_lines(const array<double, 1>& es, const array<double, 1>& f, double fr, double d,
                                       double D, double phi, double nb) {
    // Only the length of es is checked; f is used as given.
    if (es.size(0) < 2) return unmeasured();
    Envelope env;
    env.es = es;
    env.f = f;
    return assemble(on_envelope(env, bearing_defect_frequencies(d, D, phi, nb, fr)));
}

BearingLines vibro_rms_bpfio_lite(const array<double, 2>& x, double d, double D, double phi, double nb, double fr,
                                  bool prewhitened) {
    // A rotor frequency of exactly 0 gives zeros even for a record too short to measure.
    if (fr == 0.0) return zeros();
    if (x.numel() < 2) return unmeasured();
    // The rate is fixed at 2000 Hz and the default transform context is used.
    return assemble(on_envelope(envelope_of(x, 2000.0, prewhitened, TransformContext{}),
                                bearing_defect_frequencies(d, D, phi, nb, fr)));
}

}  // namespace numeric::coder
