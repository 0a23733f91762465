#include "modules/calc_modul_7Q_full/bearing_bands.h"

#include "modules/calc_modul_7Q_full/option_word.h"
#include "modules/calc_modul_7Q_full/zoom_peak.h"
#include "numeric/fft/fft.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/stats.h"
#include "numeric/vibration_parameters/bearing_lines.h"
#include "numeric/vibration_parameters/spectrum_lines.h"

namespace calc_modul_7Q_full_ns {
namespace {

// The rotor frequency of a four-pole motor on 50 Hz mains at no slip.
constexpr double kRotorFrequency = 25.0;

}  // namespace

DefectFrequencies defect_frequencies(double D, double d, double n, double phi, numeric::Mains mains) {
    const double rotor = numeric::supply_scaled(kRotorFrequency, mains);
    const double c = std::cos(phi);
    const double r = d / D;
    return {rotor * ((n / 2.0) * (1.0 - r * c)), rotor * ((n / 2.0) * (1.0 + r * c)), rotor * ((1.0 - r * c) * 0.5),
            numeric::coder::ball_spin_frequency(c, r, d, D, rotor)};
}

double envelope_band_amplitude(const coder::array<double, 1>& es, const coder::array<double, 1>& F, double f) {
    return numeric::coder::window_line(es, F, f, 5.0).amplitude;
}

double zoom_band_amplitude(const coder::array<creal_T, 2>& z, double dt, double f, double N,
                           const numeric::TransformContext& context) {
    const creal_T strongest = strongest_zoom_value(z, dt, f - 1.0, 0.01, f + 1.0, N, context);
    return numeric::rt_hypotd_snf(strongest.re, strongest.im);
}

void bearing_bands(const coder::array<double, 2>& x, double N, const char* band_method,
                   const std::int32_t band_method_size[2], double D, double d, double n, double phi, double fs,
                   double* amp_bpfo, double* amp_bpfi, double* amp_ftf, double* amp_bsf, numeric::Mains mains,
                   const numeric::TransformContext& context) {
    const DefectFrequencies f = defect_frequencies(D, d, n, phi, mains);
    if (text_is(band_method, band_method_size, "mode_bpf_envspectrum")) {
        coder::array<double, 1> es, F, envelope, t;
        numeric::coder::envspectrum(x, fs, es, F, envelope, t, context);
        *amp_bpfi = envelope_band_amplitude(es, F, f.bpfi);
        *amp_bpfo = envelope_band_amplitude(es, F, f.bpfo);
        *amp_ftf = envelope_band_amplitude(es, F, f.ftf);
        *amp_bsf = numeric::coder::larger_present(envelope_band_amplitude(es, F, f.bsf),
                                                  envelope_band_amplitude(es, F, 2.0 * f.bsf));
    } else if (text_is(band_method, band_method_size, "mode_bpf_filter_cor")) {
        coder::array<creal_T, 2> z;
        numeric::coder::hilbert(x, z, context);
        const double dt = 1.0 / fs;  // the nearest double to 0.002 s or 0.0001 s
        *amp_bpfo = zoom_band_amplitude(z, dt, f.bpfo, N, context);
        *amp_bpfi = zoom_band_amplitude(z, dt, f.bpfi, N, context);
        *amp_ftf = zoom_band_amplitude(z, dt, f.ftf, N, context);
        *amp_bsf = numeric::coder::larger_present(zoom_band_amplitude(z, dt, f.bsf, N, context),
                                                  zoom_band_amplitude(z, dt, 2.0 * f.bsf, N, context));
    }
}

void mcsa_bpfio(const coder::array<double, 2>& x, double N, const char* band_method,
                const std::int32_t band_method_size[2], double D, double d, double n, double phi, double* amp_bpfo,
                double* amp_bpfi, double* amp_ftf, double* amp_bsf, numeric::Mains mains,
                const numeric::TransformContext& context) {
    bearing_bands(x, N, band_method, band_method_size, D, d, n, phi, 500.0, amp_bpfo, amp_bpfi, amp_ftf, amp_bsf, mains,
                  context);
}

void b_mcsa_bpfio(const coder::array<double, 2>& x, double N, const char* band_method,
                  const std::int32_t band_method_size[2], double D, double d, double n, double phi, double* amp_bpfo,
                  double* amp_bpfi, double* amp_ftf, double* amp_bsf, numeric::Mains mains,
                  const numeric::TransformContext& context) {
    bearing_bands(x, N, band_method, band_method_size, D, d, n, phi, 10000.0, amp_bpfo, amp_bpfi, amp_ftf, amp_bsf,
                  mains, context);
}

}  // namespace calc_modul_7Q_full_ns
