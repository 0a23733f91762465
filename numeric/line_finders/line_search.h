// The one line search under every finder, and the pieces the finders build
// on it: a band (lower edge, grid step, upper edge), the two amplitude rules
// of the callers and the measurement of one line as amplitude, frequency and
// peak flag.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// Strongest point of the zoom DFT of the analytic signal Z over the grid
// f_lo, f_lo + step, ... up to f_hi (the zoom DFT's point count), each value
// the plain Fourier sum over N samples (N above the length of Z counts as
// that length; N below 1 or NaN gives zero sums). The scan keeps the first
// of equal values (the lower frequency) and never picks a value with a NaN
// part while one without exists. *frequency = (p - 1) * step + f_lo for the
// 1-based position p. *flag = 0.0 when the first peak that findpeaks lists
// for the moduli is at p, else 1.0.
//
// Guards, so no grid is read that is not there: an empty band (f_hi < f_lo,
// step <= 0 or a grid too large to count) gives NaN + NaN j, frequency NaN,
// flag 1.0; a NaN or infinite edge or step gives NaN + NaN j, frequency
// f_lo, flag 1.0 (the zoom DFT would leave such a grid at 0, which would
// read as a measured line of amplitude 0).
//
// `context` chooses how the grid is computed (zoom_dft.h).
void find_max_ampl_for_freq(const array<creal_T, 2>& Z, double dt, double f_lo, double step, double f_hi, double N,
                            creal_T* value, double* frequency, double* flag, const TransformContext& context = {});

// The short search of the rotor line: step 0.002 Hz, no flag.
void find_max_ampl_for_freq(const array<creal_T, 2>& Z, double dt, double f_lo, double f_hi, double N, creal_T* value,
                            double* frequency);

// The search with step 0.015 Hz.
void b_find_max_ampl_for_freq(const array<creal_T, 2>& Z, double dt, double f_lo, double f_hi, double N, creal_T* value,
                              double* frequency, double* flag);

namespace internal {

struct LineBand {
    double lo;
    double step;
    double hi;
};

// How a caller turns the Fourier sum of its line into an amplitude in the
// unit of the waveform. The two agree up to rounding; each finder keeps its
// own so that its last bits stay fixed.
enum class AmplitudeRule {
    // The parts divided by N first (a part that is exactly 0 stays 0), then
    // the modulus.
    parts_over_n_then_modulus,
    // The modulus first, then divided by N.
    modulus_over_n,
};

double line_amplitude(const creal_T& value, double N, AmplitudeRule rule);

struct MeasuredLine {
    double amplitude;
    double frequency;
    double flag;
};

// The line search over band, its value turned into an amplitude by rule;
// the divisor is N, or the length of z when N exceeds it.
MeasuredLine measure_line(const array<creal_T, 2>& z, double dt, const LineBand& band, double N, AmplitudeRule rule,
                          const TransformContext& context);

// lines[k] = the line of bands[k], k = 0 ... count - 1, all measured on one
// analytic signal of the real row x, formed for this call.
void measure_lines(const array<double, 2>& x, double dt, double N, const LineBand* bands, std::int32_t count,
                   AmplitudeRule rule, const TransformContext& context, MeasuredLine* lines);

// The one line of band; the frequency is written over *f.
double measure_line_over_f(const array<double, 2>& x, double* f, double dt, const LineBand& band, double N,
                           AmplitudeRule rule, const TransformContext& context, double* flag);

}  // namespace internal
}  // namespace numeric::coder
