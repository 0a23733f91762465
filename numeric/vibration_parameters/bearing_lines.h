// Bearing defect lines: the four characteristic frequencies of a rolling
// bearing (outer and inner ring ball pass, cage, ball spin) from its geometry
// and the rotor frequency, and the strongest spectral line near each, on the
// envelope spectrum or on a 0.01 Hz zoom-DFT grid of the analytic signal.
#pragma once

#include <string_view>

#include "numeric/common.h"

namespace numeric::coder {

struct bearing_frequencies {
    double bpfi;
    double bpfo;
    double ftf;
    double bsf;
};

// Ball spin frequency ((1 − (c·c)·r)·(D/d))·fr with c = cos φ, r = d/D.
double ball_spin_frequency(double c, double r, double d, double D, double fr);

// The four defect frequencies of ball diameter d, pitch diameter D,
// contact angle phi (radians) and nb rolling elements at rotor frequency fr.
bearing_frequencies bearing_defect_frequencies(double d, double D, double phi, double nb, double fr);

// Amplitude and line frequency of each defect; NaN for a defect that could
// not be measured (no line in its window, a record of fewer than two
// samples, a defect frequency that is not finite, a sample count or rate
// the zoom DFT cannot use).
struct bearing_lines {
    double bpfoAmplitude;
    double bpfiAmplitude;
    double bpfoFrequency;
    double bpfiFrequency;
    double ftfAmplitude;
    double ftfFrequency;
    double bsfAmplitude;
    double bsfFrequency;
};

// Measures the defect lines in the acceleration x sampled at fs Hz.
// "mode_bpf_envspectrum": the strongest envelope-spectrum line within five
// lines on either side, its frequency p·df + lo (p counted from 1 in the
// window). "mode_bpf_filter_cor": the strongest zoom-DFT value from f − 1 to
// f + 1 Hz by 0.01 Hz over min(trunc(N), n) samples of the analytic signal,
// its modulus undivided. Any other method text gives zeros.
bearing_lines vibro_rms_bpfio(const array<double, 2>& x, double fs, double N, double fr, std::string_view method,
                              double d, double D, double phi, double nb);

// The envelope-only form of the 2000 Hz three-axis records; a rotor
// frequency of exactly 0 gives zeros.
bearing_lines vibro_rms_bpfio_lite(const array<double, 2>& x, double d, double D, double phi, double nb, double fr);

}  // namespace numeric::coder
