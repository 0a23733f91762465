// Per-axis statistics of the vibration modules: moments, peak values, RMS
// and band RMS values of the acceleration, velocity and displacement of one
// axis, written into the three sub-tables of the output table. The band
// values come from zero-padded amplitude spectra of the acceleration and the
// velocity.
#pragma once

#include "numeric/common.h"
#include "numeric/core/transform_context.h"
#include "numeric/vibration_parameters/output_table.h"

namespace numeric::coder {

// One-sided amplitude spectrum 2·|X|/N of x brought to N samples (N rounded
// half away from zero; a one-sample x is repeated, a longer x cut) and
// zero-padded to 16 times that length: 8·L + 1 lines. x is resized in place.
// An empty x, an N that is not finite or below 0.5, a record with 1 < L < N
// or a transform beyond the engine's longest gives 8·max(L, 1) + 1 NaN lines.
void convert_to_FFT(array<double, 2>& x, double N, array<double, 2>& A);

// Band RMS sqrt(S/D) of the squared lines A[k_lo … k_hi] (lines counted from
// 1, k = round(M·f/fs)), the band clipped to lines 1 … lastLine. NaN when no
// line is left or fs is not finite and positive.
double band_rms(const array<double, 2>& A, double M, int lastLine, double fs, double f_lo, double f_hi, double D);

// The statistics routine of the zt430 and kw870 modules. Its padded spectra
// are taken by the transform `context` chooses (fft.h).
void paramData_v(const array<double, 2>& a, const array<double, 2>& v, const array<double, 2>& d, double N, double fs,
                 table& acc, b_table& vel, c_table& dsp, const TransformContext& context = {});
// The zt410_3 form: its own full spectra (acceleration padded 4-fold, band
// divisor 8), the ASCII velocity unit texts.
void paramData_v_zt410_3(const array<double, 2>& a, const array<double, 2>& v, const array<double, 2>& d, double N,
                         double fs, table& acc, b_table& vel, c_table& dsp, const TransformContext& context = {});
// The zt410_2 form: fixed 2000 Hz, no acceleration bands.
void paramData_v_LIS344(const array<double, 2>& a, const array<double, 2>& v, const array<double, 2>& d, double N,
                        table& acc, b_table& vel, c_table& dsp, const TransformContext& context = {});

}  // namespace numeric::coder
