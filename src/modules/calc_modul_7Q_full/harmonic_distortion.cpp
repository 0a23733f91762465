/*
 * Fills the harmonic table of each phase and turns its dB distortion into percent, keeping a phase
 * only when its fundamental and the mean fundamental of all three lie inside a frequency window.
 * phase_harmonics must run before distortion_percent, since the window test reads the first
 * frequency entry of each table as that phase's fundamental. clear_harmonics puts every table into
 * its no-result state.
 */
#include "modules/calc_modul_7Q_full/harmonic_distortion.h"

#include <algorithm>

#include "modules/calc_modul_7Q_full/option_word.h"
#include "numeric/spectral/spectral.h"
#include "numeric/stats/math_helpers.h"

namespace calc_modul_7Q_full_ns {
namespace {

// Each table holds 40 values; every entry becomes NaN and the count is set to 1.
void clear_table(double* values, std::int32_t* count) {
    std::fill(values, values + 40, rtNaN);
    *count = 1;
}

}  // namespace

void clear_harmonics(struct8_T* h) {
    clear_table(h->harm_pow_a, &h->harm_pow_a_size);
    clear_table(h->harm_freq_a, &h->harm_freq_a_size);
    clear_table(h->harm_pow_b, &h->harm_pow_b_size);
    clear_table(h->harm_freq_b, &h->harm_freq_b_size);
    clear_table(h->harm_pow_c, &h->harm_pow_c_size);
    clear_table(h->harm_freq_c, &h->harm_freq_c_size);
}

void phase_harmonics(const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                     const coder::array<double, 2>& c, double fs, double nharm, struct8_T* h, double r[3]) {
    numeric::coder::timeTHD(a, fs, nharm, &r[0], h->harm_pow_a, &h->harm_pow_a_size, h->harm_freq_a,
                            &h->harm_freq_a_size);
    numeric::coder::timeTHD(b, fs, nharm, &r[1], h->harm_pow_b, &h->harm_pow_b_size, h->harm_freq_b,
                            &h->harm_freq_b_size);
    numeric::coder::timeTHD(c, fs, nharm, &r[2], h->harm_pow_c, &h->harm_pow_c_size, h->harm_freq_c,
                            &h->harm_freq_c_size);
}

void distortion_percent(const double r[3], const struct8_T& h, const char* drive_mode,
                        const std::int32_t drive_mode_size[2], double thd[3], numeric::Mains mains) {
    // The drive-mode text decoded from the option word chooses the fixed (10, 60) Hz window over
    // the supply window.
    const bool control = text_is(drive_mode, drive_mode_size, "frequency_control");
    const double lo = control ? 10.0 : numeric::supply_scaled(49.6, mains);
    const double hi = control ? 60.0 : numeric::supply_scaled(50.4, mains);
    const double f[3] = {h.harm_freq_a[0], h.harm_freq_b[0], h.harm_freq_c[0]};
    // With fundamentals 49.7, 49.8 and 50.6 Hz the mean 50.03 passes, but phase c at 50.6 falls
    // outside and alone gets NaN.
    const double mean = ((f[0] + f[1]) + f[2]) / 3.0;
    const bool record_passes = lo < mean && mean < hi;
    for (int p = 0; p < 3; ++p)
        thd[p] = record_passes && lo < f[p] && f[p] < hi ? 100.0 * numeric::rt_powd_snf(10.0, r[p] / 20.0) : rtNaN;
}

}  // namespace calc_modul_7Q_full_ns
