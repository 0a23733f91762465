// Zoom DFT and vibration signal conditioning: every public routine of the
// subsystem. Each is a pure function of its arguments: no state, no
// exceptions; what cannot be computed comes out as NaN, zero or an empty
// result.
#pragma once

#include "numeric/common.h"
#include "numeric/conditioning/zoom_dft.h"

namespace numeric::coder {

// ------------------------------------------------------- decimation ----
// Replaces the complex row x by floor(n / 8) block means: samples 8m ... 8m
// + 7 added in order from 0, then each part divided by 8 (the last n mod 8
// samples are dropped). Returns fs / 8. No anti-alias filter precedes it.
double signal_ndec(array<creal_T, 2>& x, double fs);

// ------------------------------------------------------ integration ----
// Acceleration row x (1 x N, g) at fs Hz to acc, vel, dsp (1 x N each: g,
// g*s, g*s^2): acc = x less its least-squares line; vel = cumulative
// trapezoid integral of acc over t(k) = k / fs, less its line; dsp likewise
// from vel. x is not changed.
void ACC_VEL_DSP(const array<double, 2>& x, double fs, array<double, 2>& acc, array<double, 2>& vel,
                 array<double, 2>& dsp);
// The 2000 Hz form of the zt410_2 module, whose line fit caps its rank
// tolerance (the same values).
void ACC_VEL_DSP(const array<double, 2>& x, array<double, 2>& acc, array<double, 2>& vel, array<double, 2>& dsp);

// ------------------------------------------- three-axis band-pass ------
// out (1 x N') = the analytic signal of the whole row x, its first N'
// samples band-passed 49 ... 51 Hz (501-tap least-squares design with stop
// bands below 45 and above 55 Hz, real and imaginary parts apart, 500 zeros
// appended), samples 250 ... N' + 249 of the filtered rows; on 60 Hz mains
// every edge scaled by 60/50 (58.8 ... 61.2 Hz, stop bands below 54 and
// above 66 Hz).
// N' = min(trunc(N), n); 0 for N NaN or below 1. fs not finite or at most
// twice the upper stop edge (110 Hz, 132 Hz on 60 Hz mains), where no
// design exists, gives N' samples of NaN + NaN j. The analytic signal comes
// from the transform `context` chooses (fft.h).
void cor_filter(const array<double, 2>& x, double fs, double N, array<creal_T, 2>& out, Mains mains = Mains::hz50,
                const TransformContext& context = {});
// The 2000 Hz member, filtering with the fixed table of that design (its
// twin on 60 Hz mains).
void cor_filter(const array<double, 2>& x, double N, array<creal_T, 2>& out, Mains mains = Mains::hz50,
                const TransformContext& context = {});

// ------------------------------------------- spectral velocity ---------
// Spectra of the acceleration row x (g) over all n lines, no window:
// A_k = 2 |Y_k| / N, A_dB = 20 log10(A / max A), f_k = (k / N) * fs for
// k = 0 ... trunc(N - 1), V_k = ((A_k * 9.8) * 1000) / (6.28 * f_k) for
// k >= 1 (V_0 = 0, V has trunc(N) lines), V_dB = 20 log10(V / max V).
// An N not finite, below 1 or above n counts as n; an empty x gives five
// empty rows. Y is the transform `context` chooses (fft.h).
void convert_g_to_vspeed_old_05_02_2021(const array<double, 2>& x, double N, double fs, array<double, 2>& V,
                                        array<double, 2>& V_dB, array<double, 2>& A, array<double, 2>& A_dB,
                                        array<double, 2>& f, const TransformContext& context = {});
// The 2000 Hz form.
void convert_g_to_vspeed_old_05_02_2021(const array<double, 2>& x, double N, array<double, 2>& V,
                                        array<double, 2>& V_dB, array<double, 2>& A, array<double, 2>& A_dB,
                                        array<double, 2>& f, const TransformContext& context = {});

// ------------------------------------------ sensor-count conversion ----
// A dropped sample is one equal to 0.0; it is replaced by the mean of the
// others, S / (n - zeros) with S the blocked sum of the row. Where the
// "guard" is named, an all-zero (or empty) row takes the mean 0; elsewhere
// it gives NaN. A zero window is W consecutive dropped samples; windows
// start at every position but the first and may overlap. Each routine
// rewrites x and sets y to 1 x n.

// LIS344 counts (guard, W = 32): zeros, windows, fill, x -= m, then
// y = (((1.1 * x) / ku) * 1.0681766510009765) / g_del.
void v_data_LIS344(array<double, 2>& x, double ku, double g_del, array<double, 2>& y, double* zeros,
                   double* zero_windows);
// IIS3DWB counts (no guard): x = (x * FS) / 32768, fill, y = x - m (x keeps
// its mean).
void v_data_IIS3DWBTR(array<double, 2>& x, double FS, array<double, 2>& y);
// One 24-bit ADS131 count in millivolts: c > 8388607 reads as c - offset,
// then (1200 * c) / 8388608, the product first. A NaN count stays NaN.
double ads131_millivolts(double count, double offset);
// ADS131 24-bit counts (no guard, W = 8): ads131_millivolts with the offset
// 16777216; windows, zeros, fill, x -= m, y = x / g_del.
void v_data_ads131_v2(array<double, 2>& x, double g_del, array<double, 2>& y, double* zeros, double* zero_windows);
// The single-channel ADS131 form: the same steps with the upper half read as
// c - 16777215, so a count of 16777215 is a dropped sample (0 mV).
void v_data_ads131_single(array<double, 2>& x, double g_del, array<double, 2>& y, double* zeros, double* zero_windows);
// kw87x samples (guard, W = 8): windows, zeros, fill, x -= m,
// y = x / 1000000.
void v_data_kw_87x_x(array<double, 2>& x, array<double, 2>& y, double* zeros, double* zero_windows);
// Repair without scaling: dropped samples among the first N (N clamped to
// n) are filled with m = S / (N - zeros), y = x - m over all n samples (x
// keeps its mean). A NaN N repairs nothing and gives a NaN y.
void dell_null_data(array<double, 2>& x, double N, array<double, 2>& y);

}  // namespace numeric::coder
