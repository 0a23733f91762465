// Bearing defect lines: the four characteristic frequencies of a rolling
// bearing (outer and inner ring ball pass, cage, ball spin) from its geometry
// and the rotor frequency, the strongest spectral line near each, on the
// envelope spectrum, on the envelope spectrum of the prewhitened record or
// on a 0.01 Hz zoom-DFT grid of the analytic signal, and how far each line
// stands out of the envelope spectrum around it.
#pragma once

#include <string_view>

#include "numeric/common.h"

namespace numeric::coder {

struct BearingFrequencies {
    double bpfi;
    double bpfo;
    double ftf;
    double bsf;
};

// Ball-spin frequency ((D/(2·d))·(1 − (r·c)·(r·c)))·fr with c = cos φ, r =
// d/D. A ball defect strikes both races once per spin, so its line lies at
// twice this frequency; the ball's own imbalance or a spalled ball running
// on one race shows at the frequency itself.
double ball_spin_frequency(double c, double r, double d, double D, double fr);

// The larger of two line values, one that is NaN counting as absent (both
// absent: NaN; equal values: the first): how the ball's value is chosen from
// its lines at the ball-spin frequency and at twice it.
double larger_present(double first, double second);

// The four defect frequencies of ball diameter d, pitch diameter D,
// contact angle phi (radians) and nb rolling elements at rotor frequency fr.
BearingFrequencies bearing_defect_frequencies(double d, double D, double phi, double nb, double fr);

// Amplitude and line frequency of each defect; NaN for a defect that could
// not be measured (no line in its window, a record of fewer than two
// samples, a defect frequency that is not finite, a sample count or rate
// the zoom DFT cannot use). The ball line is the stronger of the lines at
// the ball-spin frequency and at twice it, each by the method's window (one
// that could not be measured counts as absent), with the frequency of the
// line kept. The prominences are those of the four lines on the envelope
// spectrum of the record (the prewhitened one for the prewhitened method,
// whatever method measured the amplitudes): the line of the envelope window
// over the median of the envelope spectrum within 10 Hz of the defect
// frequency, the window left out; for the ball the larger of the two.
struct BearingLines {
    double bpfoAmplitude;
    double bpfiAmplitude;
    double bpfoFrequency;
    double bpfiFrequency;
    double ftfAmplitude;
    double ftfFrequency;
    double bsfAmplitude;
    double bsfFrequency;
    double bpfoProminence;
    double bpfiProminence;
    double ftfProminence;
    double bsfProminence;
};

// Method texts. The envelope methods read the strongest line within five
// lines on either side of the defect frequency, its frequency p·df + lo (p
// counted from 1 in the window): "mode_bpf_envspectrum" on the envelope
// spectrum of the band around 5/16 of the rate, "mode_bpf_prewhitened" on
// the envelope spectrum of the prewhitened record over the whole band.
// "mode_bpf_filter_cor": the strongest zoom-DFT value from f − 1 to f + 1
// Hz by 0.01 Hz over min(trunc(N), n) samples of the analytic signal, its
// modulus undivided.
inline constexpr std::string_view kEnvelopeMethod = "mode_bpf_envspectrum";
inline constexpr std::string_view kPrewhitenedMethod = "mode_bpf_prewhitened";
inline constexpr std::string_view kCorrelationMethod = "mode_bpf_filter_cor";

// Measures the defect lines in the acceleration x sampled at fs Hz, the
// envelope spectra formed at fs, by the method text; any other text gives
// zeros. `context` chooses how the zoom-DFT windows and every transform (the
// analytic signal, the envelope spectra) are computed.
BearingLines vibro_rms_bpfio(const array<double, 2>& x, double fs, double N, double fr, std::string_view method,
                             double d, double D, double phi, double nb, const TransformContext& context = {});

// The prewhitened method's lines on the envelope spectrum of the
// prewhitened record formed already (es and its frequencies f as
// prewhitened_envspectrum gives them): the values vibro_rms_bpfio gives
// for that method on the record. Fewer than two envelope lines (a record
// of fewer than two samples) measure nothing.
BearingLines prewhitened_bearing_lines(const array<double, 1>& es, const array<double, 1>& f, double fr, double d,
                                       double D, double phi, double nb);

// The envelope-only form of the 2000 Hz three-axis records (the prewhitened
// envelope when `prewhitened` is set); a rotor frequency of exactly 0 gives
// zeros.
BearingLines vibro_rms_bpfio_lite(const array<double, 2>& x, double d, double D, double phi, double nb, double fr,
                                  bool prewhitened = false);

}  // namespace numeric::coder
