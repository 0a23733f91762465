// Spectral estimation and windows: window functions, the envelope
// spectrum, the periodogram power spectral density with its keyword
// options, total harmonic distortion and band power.
#pragma once

#include <array>
#include <cstdint>

#include "numeric/common.h"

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
periodogram_options_T periodogram_options(double nx, double nfft, double Fs,
                                          const std::array<char, 3>& keyword);
// Starts from the defaults, applies the keyword and returns whether it was
// accepted.
bool psdoptions(double nfft, double Fs, const std::array<char, 3>& keyword,
                periodogram_options_T& options);

namespace internal {
// Prefix match of a three-character text against the keyword vocabulary,
// ignoring case; an exact "psd" wins. Returns the number of matches (0 or
// 1); match receives the keyword (four blanks when there is none) and
// match_size its size {1, length}.
std::int32_t get_match(const std::array<char, 3>& text, char match[15],
                       std::int32_t match_size[2]);
// Flag k−1 is set when text equals the keyword of option code k exactly
// (case-sensitive); codes 9 and 13 have no keyword.
std::array<bool, 19> i_strcmp(const char* text, const std::int32_t size[2]);
}  // namespace internal

}  // namespace numeric::coder
