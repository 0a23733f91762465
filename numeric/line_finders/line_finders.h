// Spectral line finders: amplitude, frequency and peak flag of single lines
// of a vibration waveform around a known rotor frequency f (the rotor line
// and its harmonics, the supply lines, the oil-whirl line), each measured by
// the line search of line_search.h on the analytic signal of the waveform,
// which every finder forms itself.
//
// The waveform x is a 1 x L row; N is the number of samples per grid value
// and the divisor of the amplitudes (an N above L counts as L; N below 1 or
// NaN gives zero sums, frequency at the lower band edge, flag 1.0 and the
// amplitude 0 / N). Amplitudes are peak amplitudes in the unit of x, flags
// 0.0 (the strongest point is the band's highest local peak) or 1.0. A NaN
// or infinite f gives every line frequency lo as computed from f, amplitude
// NaN and flag 1.0. Every output is written on every call; nothing is kept
// between calls, so the finders may run on several threads at once.
// `context` chooses how their zoom-DFT grids and transforms are computed.
#pragma once

#include "numeric/common.h"
#include "numeric/line_finders/line_bands.h"
#include "numeric/line_finders/line_search.h"

namespace numeric::coder {

// Sampling interval of the zt410_2 module (2000 Hz).
inline constexpr double kZt410_2SampleInterval = 0.0005;

// The 1x, 2x and 3x rotor lines: f -+ 0.2 Hz by 0.002, 2f -+ 0.5 Hz by
// 0.005 and 3f -+ 1.5 Hz by 0.015 (201 points each for f >= 0); each value
// divided by N part by part, then the modulus. The zt410 modules measure
// their three lines with this routine as well.
void find_rotor_freq_all(const array<double, 2>& x, double f, double dt, double N, double* A1, double* A2, double* A3,
                         double* F1, double* F2, double* F3, double* P1, double* P2, double* P3,
                         const TransformContext& context = {});

// The 1x line alone: returns A1 of find_rotor_freq_all and writes F1 over *f.
double find_rotor_freq(const array<double, 2>& x, double* f, double dt, double N, const TransformContext& context = {});

// The rotor harmonics h = 1 ... 10 into element h - 1 of each result (10
// values each): h * f -+ w Hz by w / 100, w = 0.2, 0.4, then 0.6 Hz; each
// value divided by N part by part, then the modulus.
void find_rotor_freq_all_10(const array<double, 2>& x, double f, double dt, double N, double amplitudes[10],
                            double frequencies[10], double flags[10], const TransformContext& context = {});

// The supply lines into elements 0 (49.8 to 50.2 Hz by 0.002) and 1 (99.6 to
// 100.4 Hz by 0.004) of each result; the modulus of each value divided by N.
// On 60 Hz mains the lines at 60 and 120 Hz (59.76 to 60.24 and 119.52 to
// 120.48 Hz, the same steps).
void find_Freal_freq_all(const array<double, 2>& x, double dt, double N, double amplitudes[2], double frequencies[2],
                         double flags[2], Mains mains = Mains::hz50, const TransformContext& context = {});

// The oil-whirl line, 0.4 * f to f * 0.48 Hz by 0.01 (any length of band;
// one point at f = 0): its frequency is written over *f, *A = modulus / N,
// *P its flag. A negative f leaves the band empty: frequency NaN, *A NaN,
// *P 1.0. The zt410 modules measure their oil-whirl line with this routine.
void find_oil_whirl_instability_freq(const array<double, 2>& x, double* f, double dt, double N, double* A, double* P,
                                     const TransformContext& context = {});

// The zt410 refinement of the rotor frequency: f -+ 0.1 Hz by 0.001, written
// over *f; returns the modulus of the strongest value divided by N. No flag.
double find_rotor_freq_zt410(const array<double, 2>& x, double* f, double dt, double N,
                             const TransformContext& context = {});

// The zt410_2 module's forms: the routines above at its sampling interval.
double find_rotor_freq_zt410_2(const array<double, 2>& x, double* f, double N);
void find_rotor_freq_all_zt410_2(const array<double, 2>& x, double f, double N, double* A1, double* A2, double* A3,
                                 double* F1, double* F2, double* F3, double* P1, double* P2, double* P3);
void find_oil_whirl_instability_freq_zt410_2(const array<double, 2>& x, double* f, double N, double* A, double* P);

}  // namespace numeric::coder
