// Induction-motor estimator: supply frequency, slip, rotor frequency, speed
// and torque of an induction motor from one waveform sampled every 0.002 s,
// and the levels of its slip side lines. Every routine is a pure function of
// its arguments with work memory of its own call: no state, no exceptions,
// safe on any number of threads at once.
//
// Sample counts N are doubles: a fraction counts as its whole part and an N
// above the record as the record's length, so no routine reads past a row.
//
// The band plan is written for 50 Hz mains. On 60 Hz mains (the trailing
// `mains` argument) every supply-derived frequency of it scales by 60/50:
// the coarse scan 59.52 ... 60.42 Hz (10 points), the band shift to 60 Hz
// and its scan 59.52 ... 60.48 Hz (481 points), the demodulators' branches
// (24 and 139.2 Hz for one and two pole pairs, a fixed 24 Hz branch and
// Fd = 2 (60 - Freal) + 24 for three and four) and every fixed table, whose
// 60 Hz twins fir_tables::mains_taps() designs. The sideband bands and the
// slip side lines follow the measured Freal on either supply.
//
// `context` chooses how the zoom-DFT grids of the scans, the sideband
// search and the side lines are computed (zoom_dft.h).
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// Whether the fine stage rejects a supply frequency below 10 Hz: the
// vibration modules do, the electrical module does not.
enum class LowSupplyRule : std::uint8_t { reject_below_10_hz, keep };

// Option-word bits the estimator reads: the coarse scan's grid (set:
// 10 ... 60 Hz in 501 points on either supply, clear: 49.6 ... 50.4 Hz in 9
// points) and the
// weak-line rule (set: the 35 dB level rule, clear: the peak-to-peak rule,
// then the 55 dB / 3 dB rules). The electrical module passes 0.
inline constexpr std::uint32_t kFrequencyControlBit = 0x100;
inline constexpr std::uint32_t kFilterAmp2Bit = 0x1000;

// The motor estimate. A coarse 0.1 Hz scan of the first N samples finds the
// supply line f0, cal_param_ad() refines it to Freal and finds the slip;
// rpm = ((1 - slip) * Freal / p) * 60 and torque = P * 30/pi / rpm (0 when
// rpm is 0). weak_line is 1.0 when the line is weak or not clearly the
// strongest of the scan; it does not stop the estimate. A pole-pair count
// p that is not a positive finite number rejects the estimate: Freal = Frm
// = slip = rpm = torque = 0 and weak_line = 1. All seven results are
// written on every call.
void cal_param_ad_par(const array<double, 2>& x, double P, double p, double N, std::uint32_t option_word,
                      LowSupplyRule low_supply, double* Freal, double* Amp_Freal, double* Frm, double* slip,
                      double* rpm, double* torque, double* weak_line, Mains mains = Mains::hz50,
                      const TransformContext& context = {});

// The fine stage: band shift of the supply line to 50 Hz, a 401-point scan
// of f0 +- 0.4 Hz by 0.002 Hz (on 60 Hz mains to 60 Hz, 481 points, f0 +-
// 0.48 Hz; Freal, and Amp_Freal, the undivided magnitude of its strongest
// point), the demodulator and post-filters of p = 1 ... 4
// and the sideband search for slip and Frm = (1 - slip) * Freal / p. The
// line is rejected (Freal = Frm = slip = 0, Amp_Freal kept) when its level
// 20 * log10(rms / Amp_Freal) is above -30 dB or NaN, when fewer than 4096
// samples are available, when p is not a positive finite number, or under
// LowSupplyRule::reject_below_10_hz when Freal < 10 Hz.
void cal_param_ad(const array<double, 2>& x, double f0, double p, double N, LowSupplyRule low_supply, double* Freal,
                  double* Amp_Freal, double* Frm, double* slip, Mains mains = Mains::hz50,
                  const TransformContext& context = {});

// Dual-frequency complex demodulators. Each branch mixes x with cos and sin
// of 2 pi fm t, band-passes both products with its fixed 501-tap table
// (zero initial state, 500 zeros appended), keeps filter outputs 249 ...
// N + 248 as a complex band signal and mixes it back; y (1 x N) is the sum
// of the two branches. p1: branches at f1 and f2 through the b_filter and
// c_filter tables (sum images); p3 / p4: a fixed 20 Hz branch and one at f
// through the d_filter / e_filter or f_filter / g_filter tables
// (difference images). On 60 Hz mains the fixed branch is 24 Hz and every
// table its twin. N counts the samples of x and t; N NaN or below 1 gives
// an empty y.
void cor_re_im_dual_p1_pp(const array<double, 2>& x, const array<double, 2>& t, double f1, double f2, double N,
                          array<creal_T, 2>& y, Mains mains = Mains::hz50);
void cor_re_im_dual_p3_pp(const array<double, 2>& x, const array<double, 2>& t, double f, double N,
                          array<creal_T, 2>& y, Mains mains = Mains::hz50);
void cor_re_im_dual_p4_pp(const array<double, 2>& x, const array<double, 2>& t, double f, double N,
                          array<creal_T, 2>& y, Mains mains = Mains::hz50);

// Band shift: z (1 x N) = the 301-tap 49 ... 51 Hz band-pass of x * e^(j 2
// pi f t) (500 zeros appended, outputs 249 ... N + 248 kept); on 60 Hz
// mains its twin, 58.8 ... 61.2 Hz. N NaN or below 1 gives an empty z.
void cor_re_im_freal(const array<double, 2>& x, const array<double, 2>& t, double f, double N, array<creal_T, 2>& z,
                     Mains mains = Mains::hz50);

// Sideband search on the complex record x (sample i at 0.002 * i s): the
// left band L1 ... L2 and the right band R1 ... R2 on a 0.002 Hz grid.
// p == 1 takes the strongest line of the two unwindowed band scans; any
// other p the strongest Hann-windowed sum of the mirror pairs L1 + 0.002 k
// and R2 - 0.002 k. Writes the slip and Frm = (1 - slip) * Freal / p; both
// are NaN for N NaN or below 1, an empty left band or a band edge that is
// not finite.
void cor_left_and_right(const array<creal_T, 2>& x, double Freal, double p, double L1, double L2, double R1, double R2,
                        double N, double* slip, double* Frm, const TransformContext& context = {});

// Slip side-line levels in dB relative to the supply line (the strongest
// point of a 0.005 Hz zoom DFT within Freal +- 0.25 Hz). pair1: the lines
// (5 - 4 slip) Freal / 2 and (5 - 6 slip) Freal / 2 (+- 0.1 Hz); pair2:
// |(3 +- (1 - slip) / poles) Freal| (+- 0.25 Hz). Each pair is {level 1,
// level 2, flag, flag}; {0, 0, 1, 1} marks a pair not measured: Freal 0,
// the first line found less than 0.4 Hz above Freal (pair1 only), or
// inputs no measurement can use (Freal, slip, poles, N or dt not finite,
// poles or dt not positive). Sample i of x lies at i * dt.
void cal_param_ad_error(const array<double, 2>& x, double dt, double N, double poles, double Freal, double slip,
                        double pair1[4], double pair2[4], const TransformContext& context = {});
// The same at the estimator's sample step of 0.002 s.
inline void cal_param_ad_error(const array<double, 2>& x, double N, double poles, double Freal, double slip,
                               double pair1[4], double pair2[4], const TransformContext& context = {}) {
    cal_param_ad_error(x, 0.002, N, poles, Freal, slip, pair1, pair2, context);
}

namespace internal {

// The coarse supply-line scan of cal_param_ad_par(): the grid frequency f0
// of the strongest scan value, the two highest peak heights A1 and A2 of
// the scan magnitudes (0 where there is no such peak) and the line level
// L1 = 20 * log10(A1 / rms of x) in dB.
struct CoarseScan {
    double f0;
    double A1;
    double A2;
    double L1;
};
CoarseScan coarse_supply_scan(const array<double, 2>& x, double N, std::uint32_t option_word, Mains mains = Mains::hz50,
                              const TransformContext& context = {});

// The weak-line rule: with the 35 dB rule, L1 < 35; otherwise a
// peak-to-peak pp not above 500 (NaN included), or L1 < 55 with a second
// peak L2 dB below the first no more than 3 dB (NaN included). 1.0 or 0.0.
double weak_line_flag(std::uint32_t option_word, double L1, double pp, double L2);

// Steps of the fine stage before the sideband search: the index m of the
// strongest point of the 401-point scan (0 ... 400; 481 points on 60 Hz
// mains), Freal, Amp_Freal and
// the level 20 * log10(rms / Amp_Freal) (0 when Amp_Freal is 0). z is the
// band-shifted record the scan ran on.
struct SupplyLine {
    std::int32_t m;
    double Freal;
    double Amp_Freal;
    double level;
};
SupplyLine fine_supply_scan(const array<double, 2>& x, const array<double, 2>& t, double f0, Mains mains,
                            const TransformContext& context, array<creal_T, 2>& z);

// The sideband bands at supply frequency f for p pole pairs, on the
// 0.002 Hz grid: left L1 ... L2 and right R1 ... R2, nb grid points each
// (as a double), and the second mixing frequency Fd of p = 3 and 4.
struct SidebandBands {
    double L1;
    double L2;
    double R1;
    double R2;
    double nb;
    double Fd;
};
SidebandBands sideband_bands(double f, double p, Mains mains = Mains::hz50);

}  // namespace internal
}  // namespace numeric::coder
