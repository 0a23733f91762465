// Input stage of the six channels (U a, U b, U c, I a, I b, I c): zero
// statistics, zero fill, mean removal and scaling of converter counts to
// volts and amperes, and the module's two status words.
#pragma once

#include <cstdint>

#include "modules/calc_modul_7Q_full/calc_modul_7Q_full_types.h"
#include "numeric/common.h"

namespace calc_modul_7Q_full_ns {

// Gain factor of one channel: 1 unless the data-source text is "real" and
// rn is a known range code (0, 127 or 24.9, recognised after a pass through
// single precision, as settings stored as floats arrive).
double channel_gain(bool real_data, double rk, double rn);

// Conditions one channel: x (its samples, changed by the zero fill) gives y
// of the same length. M = trunc(N) clamped to 0 ... length leading samples
// are counted and filled.
void condition_channel(coder::array<double, 2>& x, double rk, double ku, double rn, double N, bool real_data,
                       coder::array<double, 2>& y, double* zero_count, double* zero_run_count);

// The six channels in the order U a, U b, U c, I a, I b, I c; rk and ku of
// the voltages, then of the currents.
void data_612_1(coder::array<double, 2>& ua, coder::array<double, 2>& ub, coder::array<double, 2>& uc,
                coder::array<double, 2>& ia, coder::array<double, 2>& ib, coder::array<double, 2>& ic, double rk_ua,
                double rk_ub, double rk_uc, double ku_ua, double ku_ub, double ku_uc, double rk_ia, double rk_ib,
                double rk_ic, double ku_ia, double ku_ib, double ku_ic, struct0_T rn, double N, const char* source,
                const std::int32_t source_size[2], coder::array<double, 2>& ua_out, coder::array<double, 2>& ub_out,
                coder::array<double, 2>& uc_out, coder::array<double, 2>& ia_out, coder::array<double, 2>& ib_out,
                coder::array<double, 2>& ic_out, struct_T* status);

// module_fault: a run of 32 zeros on a channel the kind uses (4 voltages,
// 8 currents, 21 all); module_status_bits: zero samples 0x1 ... 0x20, zero
// runs 0x100 ... 0x2000 of the channels the kind uses. Other kinds: 0, 0.
void status_vector_fun_612_1(const struct_T& status, double kind, std::uint32_t* module_fault,
                             std::uint32_t* module_status_bits);

}  // namespace calc_modul_7Q_full_ns
