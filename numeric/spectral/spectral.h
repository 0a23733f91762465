// Spectral estimation and windows: window functions, the envelope
// spectrum, the periodogram power spectral density with its keyword
// options, total harmonic distortion and band power.
#pragma once

#include <array>
#include <cstdint>

#include "numeric/common.h"
#include "numeric/core/transform_context.h"

namespace numeric::coder {

// ---- Windows --------------------------------------------------------------
// Each takes a sample count N (a non-whole N is rounded half away from zero;
// a negative or non-finite N gives an empty window) and writes a column.

// Symmetric Hann window 0.5·(1 − cos(2πj/(n+1))), j = 1 … n: never zero at
// its ends.
void hanning(double N, array<double, 1>& w);
// Periodic Hann window: 0 followed by 0.5·(1 − cos(2πj/n)), j = 1 … n−1.
void b_hanning(double N, array<double, 1>& w);
// Tukey window with taper ratio 0, that is n ones.
void tukeywin(double N, array<double, 1>& w);
// Kaiser window with shape parameter 38.
void kaiser(double N, array<double, 1>& w);

// Modified Bessel function of the first kind, order 0, of a real z:
// power series up to 2, Miller's backward recurrence below 21.78…, the
// asymptotic expansion above. I0 is even, so z < 0 gives I0(−z); NaN gives
// NaN.
double bessel_i0(double z);
// Replaces *x by ln Γ(*x); a NaN or negative *x is left unchanged.
void gammaln(double* x);

// ---- Periodogram options --------------------------------------------------

struct periodogram_options_T {
    double nfft;
    double Fs;  // NaN: normalised frequency
    unsigned char centerdc;
    char range[8];  // "onesided" or "twosided", not terminated
    unsigned char reassign;
};

// Options for a periodogram of nx samples with the given keyword (three
// characters, matched ignoring case against the PSD keyword vocabulary).
// An unaccepted keyword leaves the defaults: range "onesided", no centring,
// no reassignment.
periodogram_options_T periodogram_options(double nx, double nfft, double Fs, const std::array<char, 3>& keyword);
// Starts from the defaults, applies the keyword and returns whether it was
// accepted.
bool psdoptions(double nfft, double Fs, const std::array<char, 3>& keyword, periodogram_options_T& options);

// ---- Periodogram -----------------------------------------------------------

// One-sided power spectral density (power per hertz, per radian per sample
// when Fs is NaN) of x weighted by win (N ones when win is empty), with an
// nfft-point transform (records longer than nfft are wrapped). Pxx is
// M x 1 and F holds the M frequencies. An nfft that is not a whole number
// of at least 2 points gives empty outputs.
void periodogram(const array<double, 1>& x, const array<double, 1>& win, double nfft, double Fs, array<double, 2>& Pxx,
                 array<double, 1>& F);
// The same with the options given, including the centred and reassigned
// forms.
void periodogram(const array<double, 1>& x, const array<double, 1>& win, const periodogram_options_T& options,
                 array<double, 2>& Pxx, array<double, 1>& F);

// ---- Envelope spectrum -----------------------------------------------------

// Envelope spectrum of the 1 x N row x sampled at fs Hz: the band from fs/4
// to 3·fs/8 is demodulated around 5·fs/16, low-pass filtered (51 taps, cut-off
// fs/16) and its magnitude doubled into the envelope. es receives the
// one-sided amplitude spectrum of the mean-removed envelope (|DFT|/N, every
// bin but DC and Nyquist doubled), f its frequencies, env the envelope and t
// the sample times. N = 0 gives four empty outputs. The spectrum is taken
// by the transform `context` chooses (fft.h).
void envspectrum(const array<double, 2>& x, double fs, array<double, 1>& es, array<double, 1>& f, array<double, 1>& env,
                 array<double, 1>& t, const TransformContext& context = {});

// Envelope spectrum of the prewhitened 1 x N row x at fs Hz: the record's
// DFT divided by its own magnitude (bins of magnitude 0 left 0) and taken
// back to a real record, whose envelope is the modulus of its analytic
// signal over the whole band, mean removed. es and f as envspectrum gives
// them; N = 0 gives empty outputs. The envelope's transforms (not the
// whitening's) as `context` chooses.
void prewhitened_envspectrum(const array<double, 2>& x, double fs, array<double, 1>& es, array<double, 1>& f,
                             const TransformContext& context = {});

// One-sided amplitude spectrum of the N samples of x at fs Hz: a[k] =
// |X[k]| / N for k = 0 … floor(N/2), every bin but DC (and the Nyquist bin
// of an even N) doubled; f[k] = k / N · fs. N = 0 gives empty outputs. The
// transform as `context` chooses.
void one_sided_amplitude_spectrum(const array<double, 1>& x, double fs, array<double, 1>& a, array<double, 1>& f,
                                  const TransformContext& context = {});

// ---- Harmonic distortion and band power ----------------------------------

// Capacity of the harmonic tables; larger harmonic counts are clamped to it.
inline constexpr std::int32_t kMaxHarmonics = 40;

// A tone of a one-sided PSD: its power, its frequency and the 1-based peak
// bin and edges of its lobe (0 when absent).
struct tone_T {
    double power = rtNaN;
    double freq = rtNaN;
    std::int32_t peak_pos = 0;
    std::int32_t left_pos = 0;
    std::int32_t right_pos = 0;
};

// Power of a PSD segment: each bin weighted by the distance to its right
// neighbour when F starts at 0 Hz (the last bin by the mean distance),
// otherwise by the distance to its left neighbour (the first bin by the mean).
double bandpower(const array<double, 1>& Pxx, const array<double, 1>& F);
// The tone nearest to the target frequency; outside F(1) … F(M) no tone.
tone_T getToneFromPSD(const array<double, 2>& Pxx, const array<double, 1>& F, double rbw, double target);
// The strongest tone of the spectrum.
tone_T b_getToneFromPSD(const array<double, 2>& Pxx, const array<double, 1>& F, double rbw);

// Total harmonic distortion r (dB) from a one-sided PSD and its resolution
// bandwidth rbw: the DC lobe removed, the strongest tone taken as the
// fundamental, harmonics 2 … nharm measured near their multiples. h_pow (dB)
// and h_freq (Hz) receive the fundamental and the harmonics (NaN when not
// measured), each count the harmonic count clamped to 0 … kMaxHarmonics.
// Pxx is changed.
void computeTHD(array<double, 2>& Pxx, const array<double, 1>& F, double rbw, double nharm, double* r, double* h_pow,
                std::int32_t* h_pow_count, double* h_freq, std::int32_t* h_freq_count);
// Harmonic distortion of the record x (1 x N) sampled at fs Hz on its
// mean-removed, Kaiser-windowed periodogram. Buffers of kMaxHarmonics.
void timeTHD(const array<double, 2>& x, double fs, double nharm, double* r, double* h_pow, std::int32_t* h_pow_count,
             double* h_freq, std::int32_t* h_freq_count);
// Current phases of the 500 Hz records: 5 harmonics.
void thd(const array<double, 2>& x, double* r, double* h_pow, std::int32_t* h_pow_count, double* h_freq,
         std::int32_t* h_freq_count);
// Current phases of the 10 kHz records: 40 harmonics.
void b_thd(const array<double, 2>& x, double* r, double* h_pow, std::int32_t* h_pow_count, double* h_freq,
           std::int32_t* h_freq_count);

namespace internal {
// Prefix match of a three-character text against the keyword vocabulary,
// ignoring case; an exact "psd" wins. Returns the number of matches (0 or
// 1); match receives the keyword (four blanks when there is none) and
// match_size its size {1, length}.
std::int32_t get_match(const std::array<char, 3>& text, char match[15], std::int32_t match_size[2]);
// Flag k−1 is set when text equals the keyword of option code k exactly
// (case-sensitive); codes 9 and 13 have no keyword.
std::array<bool, 19> i_strcmp(const char* text, const std::int32_t size[2]);

// Lower-case map of the keyword matching: only ASCII capitals change.
char to_lower_ascii(char c);
// Rate of the frequency grid: Fs, or 2π for normalised frequency (NaN).
double rate_or_two_pi(double Fs);
// Range text "onesided", compared byte by byte.
bool is_onesided(const char range[8]);
// Bins of the one-sided part of an nfft-point spectrum (a whole nfft ≥ 1).
std::int32_t onesided_count(double nfft);
// v modulo R with the sign of R (R > 0 gives a value in [0, R)); a quotient
// within one relative epsilon of a whole number gives 0 for a non-whole R.
double mod_rule(double v, double R);

// nfft bins of the transform of xin (wrapped modulo nfft when longer) and
// the nfft-point frequency grid with the points at half the rate and the
// last point pinned; rate 2π when Fs is NaN.
void computeDFT(const array<double, 1>& xin, double nfft, double Fs, array<creal_T, 1>& X, array<double, 1>& F);
// Raw power |X|²/U on the full nfft-point grid (U the window energy); with
// reassign, the reassigned power RPxx and the corrected frequencies Fc.
void computeperiodogram(const array<double, 1>& x, const array<double, 1>& win, double nfft, double Fs,
                        const char range[8], unsigned char reassign, array<double, 1>& Sxx, array<double, 1>& F,
                        array<creal_T, 1>& RPxx, array<double, 2>& Fc);
// One-sided folding (range "onesided") and scaling per hertz; W receives
// the frequencies of the kept bins.
void computepsd(const array<double, 1>& Sxx, const array<double, 1>& w, const char range[8], double nfft, double Fs,
                array<double, 1>& Pxx, array<double, 1>& W);
void computepsd(const array<creal_T, 1>& Sxx, const char range[8], double nfft, double Fs, array<creal_T, 1>& Pxx);

// Reassignment: corrected frequency of every bin from the transform of the
// record weighted by the window's time derivative (non-finite corrections
// become 0).
void reassignment_frequencies(const array<double, 1>& x, const array<double, 1>& win, double nfft, double R,
                              const array<creal_T, 1>& X, const array<double, 1>& F, array<double, 2>& Fc);
// Sums the power P of every element of Fc into the grid bin nearest to it.
void reassignPeriodogram(const array<double, 1>& P, const array<double, 1>& f, const array<double, 2>& Fc,
                         const char range[8], array<creal_T, 1>& RP);
// Keeps the one-sided rows of the corrected frequencies.
void makeOnesidedWc(const char range[8], array<double, 2>& Wc, double nfft);
// Folds and scales the reassigned power and maps Fc into one period
// (centred on zero with centerdc).
void reassigned_power(const array<creal_T, 1>& RPxx, array<double, 2>& Fc, const periodogram_options_T& options,
                      array<creal_T, 1>& folded);
// Reorders corrected frequencies like a centred spectrum.
void centerWc(double nfft, const char range[8], array<double, 2>& Wc);
}  // namespace internal

namespace signal_internal {
// Time derivative of the window w at rate Fs, from its interpolating spline.
void dtwin(const array<double, 1>& w, double Fs, array<double, 1>& dw);
// Centres a PSD on zero frequency: a one-sided spectrum is mirrored with
// its shared bins halved (in Pxx), a two-sided one rotated.
void psdcenterdc(array<double, 1>& Pxx, const array<double, 1>& F, double nfft, double Fs, const char range[8],
                 array<double, 1>& Pxx_out, array<double, 1>& F_out);
void psdcenterdc(array<creal_T, 1>& Pxx, double nfft, const char range[8], array<creal_T, 1>& out);
}  // namespace signal_internal

}  // namespace numeric::coder
