// Harmonic tables and harmonic distortion of three phases, shared by the
// voltage and the current evaluation.
#pragma once

#include <cstdint>

#include "modules/calc_modul_7Q_full/calc_modul_7Q_full_types.h"
#include "numeric/common.h"

namespace calc_modul_7Q_full_ns {

// Every table of the record: one NaN entry, count 1.
void clear_harmonics(struct8_T* h);

// Harmonic distortion r (dB) of phases a, b, c sampled at fs with nharm
// harmonics; their tables go to h.
void phase_harmonics(const coder::array<double, 2>& a, const coder::array<double, 2>& b,
                     const coder::array<double, 2>& c, double fs, double nharm, struct8_T* h, double r[3]);

// Distortion in % of each phase, 100 * 10^(r/20), when its own fundamental
// and the mean fundamental of the three lie strictly inside the window
// (49.6, 50.4) Hz ((59.52, 60.48) Hz on 60 Hz mains), or (10, 60) Hz for the
// drive mode "frequency_control" on either supply; NaN for a phase not
// evaluated.
void distortion_percent(const double r[3], const struct8_T& h, const char* drive_mode,
                        const std::int32_t drive_mode_size[2], double thd[3],
                        numeric::Mains mains = numeric::Mains::hz50);

}  // namespace calc_modul_7Q_full_ns
