// Total harmonic distortion of a record: fundamental and harmonics measured
// on the Kaiser-windowed one-sided periodogram.
#include <cmath>

#include "numeric/spectral/spectral.h"
#include "numeric/stats/row_length.h"
#include "numeric/stats/stats.h"

namespace numeric::coder {
namespace {

// Harmonic count as a table size: truncated, and clamped to the callers'
// buffers (a NaN count gives none).
std::int32_t harmonic_count(double nharm) {
    // A NaN, zero or negative count fails this test and gives no harmonics. Any other count is
    // truncated, so 5.7 gives 5, and anything from 40 up gives kMaxHarmonics.
    if (!(nharm > 0.0)) {
        return 0;
    }
    return nharm >= kMaxHarmonics ? kMaxHarmonics : static_cast<std::int32_t>(nharm);
}

}  // namespace

void computeTHD(array<double, 2>& Pxx, const array<double, 1>& F, double rbw, double nharm, double* r, double* h_pow,
                std::int32_t* h_pow_count, double* h_freq, std::int32_t* h_freq_count) {
    const std::int32_t nh = harmonic_count(nharm);
    *h_pow_count = nh;
    *h_freq_count = nh;
    // Every entry starts as NaN, so an entry that is never measured stays NaN, as do all entries
    // when Pxx is empty; the counts are set before that check.
    for (std::int32_t k = 0; k < nh; ++k) {
        h_pow[k] = rtNaN;
        h_freq[k] = rtNaN;
    }
    if (Pxx.numel() == 0) {
        *r = rtNaN;
        return;
    }

    // The one-sided spectrum leaves the DC bin single; double it like the
    // others, then remove the DC lobe.
    Pxx[0] = Pxx[0] + Pxx[0];
    // Target 0 finds the DC lobe only when F starts at or below 0. Zeroing that lobe keeps the DC
    // peak from being taken as the fundamental; an absent tone has zero edges, so nothing is
    // cleared.
    const tone_T dc = getToneFromPSD(Pxx, F, rbw, 0.0);
    if (dc.left_pos > 0 && dc.right_pos > 0) {
        for (std::int32_t k = dc.left_pos; k <= dc.right_pos; ++k) {
            Pxx[k - 1] = 0.0;
        }
    }

    const tone_T fundamental = b_getToneFromPSD(Pxx, F, rbw);
    double fundamental_power = fundamental.power;
    if (nh > 0) {
        h_pow[0] = fundamental.power;
        h_freq[0] = fundamental.freq;
    }
    // r is 10·log10 of this sum over the fundamental's power, so harmonics totalling 0.01 against
    // a fundamental of 1 give −20 dB.
    double harmonic_sum = 0.0;
    // Harmonic j + 2 is sought near (j + 2) times the fundamental frequency; a target beyond the
    // last frequency gives a NaN tone, which is left out of the sum.
    for (std::int32_t j = 0; j + 1 < nh; ++j) {
        const double target = fundamental.freq * (static_cast<double>(j) + 2.0);
        const tone_T harmonic = getToneFromPSD(Pxx, F, rbw, target);
        h_pow[j + 1] = harmonic.power;
        h_freq[j + 1] = harmonic.freq;
        if (!std::isnan(harmonic.power)) {
            harmonic_sum += harmonic.power;
        }
    }
    *r = std::log10(harmonic_sum / fundamental_power) * 10.0;
    for (std::int32_t k = 0; k < nh; ++k) {
        h_pow[k] = 10.0 * std::log10(h_pow[k]);
    }
}

void timeTHD(const array<double, 2>& x, double fs, double nharm, double* r, double* h_pow, std::int32_t* h_pow_count,
             double* h_freq, std::int32_t* h_freq_count) {
    const std::int32_t n = row_length(x);
    array<double, 1> xc;
    xc.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) {
        xc[k] = x[k];
    }
    bsxfun(xc, mean(xc), xc);
    array<double, 1> w;
    kaiser(static_cast<double>(n), w);
    const double wm = mean(w);

    array<double, 2> Pxx;
    array<double, 1> F;
    periodogram(xc, w, static_cast<double>(n), fs, Pxx, F);

    array<double, 1> w_squared;
    w_squared.set_size(n);
    for (std::int32_t k = 0; k < n; ++k) {
        w_squared[k] = w[k] * w[k];
    }
    // Equivalent noise bandwidth in hertz: mean(w²)/mean(w)² times the bin width fs/n, so a window
    // of ones gives exactly fs/n.
    const double rbw = ((mean(w_squared) / (wm * wm)) * fs) / static_cast<double>(n);
    computeTHD(Pxx, F, rbw, nharm, r, h_pow, h_pow_count, h_freq, h_freq_count);
}

void thd(const array<double, 2>& x, double* r, double* h_pow, std::int32_t* h_pow_count, double* h_freq,
         std::int32_t* h_freq_count) {
    timeTHD(x, 500.0, 5.0, r, h_pow, h_pow_count, h_freq, h_freq_count);
}

void b_thd(const array<double, 2>& x, double* r, double* h_pow, std::int32_t* h_pow_count, double* h_freq,
           std::int32_t* h_freq_count) {
    timeTHD(x, 10000.0, 40.0, r, h_pow, h_pow_count, h_freq, h_freq_count);
}

}  // namespace numeric::coder
