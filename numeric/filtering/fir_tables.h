// The fixed FIR coefficient tables: linear-phase designs of odd length,
// symmetric bit for bit, constant for the life of the program. Band edges
// are in Hz at the sampling rate of the signals each table filters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "numeric/core/mains.h"

namespace numeric::fir_tables {

inline constexpr std::int32_t long_taps = 501;
inline constexpr std::int32_t short_taps = 301;

// Least-squares band-passes, 501 taps, 500 Hz: the demodulator pairs.
extern const std::array<double, long_taps> b_filter;  // 18, 20, 26, 28
extern const std::array<double, long_taps> c_filter;  // 114, 116, 121, 123
extern const std::array<double, long_taps> d_filter;  // 11, 13, 17, 19
extern const std::array<double, long_taps> e_filter;  // 42, 44, 48, 50
extern const std::array<double, long_taps> f_filter;  // 15, 17, 20, 22
extern const std::array<double, long_taps> g_filter;  // 39, 41, 43, 45
// Least-squares band-pass, 501 taps, 2000 Hz: 45, 49, 51, 55.
extern const std::array<double, long_taps> l_filter;
// Least-squares band-pass, 301 taps, 500 Hz: 45, 49, 51, 55.
extern const std::array<double, short_taps> filter;
// Least-squares band-stops, 301 taps, 500 Hz.
extern const std::array<double, short_taps> h_filter;  // 3, 8, 94, 99
extern const std::array<double, short_taps> i_filter;  // 30, 35, 65, 70
extern const std::array<double, short_taps> j_filter;  // 32, 37, 63, 68
extern const std::array<double, short_taps> k_filter;  // 40, 45, 55, 60
// Least-squares band-passes for complex rows, 301 taps, 2000 Hz.
extern const std::array<double, short_taps> b_filter_complex;  // 5, 9, 13, 17
extern const std::array<double, short_taps> filter_complex;    // 10, 14, 17, 21
// Rotor search of the zt410_2 module, 501 taps, 2000 Hz: one and two pole
// pairs.
extern const std::array<double, long_taps> search_rotor_frequency_fixed_1;  // 43, 47, 51, 55
extern const std::array<double, long_taps> search_rotor_frequency_fixed_2;  // 18, 22, 26, 30
// Induction-motor estimator, 301 taps, 500 Hz, one to four pole pairs. The
// first is the equiripple low-pass (pass to 102 Hz, stop from 107 Hz), the
// others least-squares band-passes.
extern const std::array<double, short_taps> cal_param_ad_1;
extern const std::array<double, short_taps> cal_param_ad_2;  // 20, 23, 77, 80
extern const std::array<double, short_taps> cal_param_ad_3;  // 26, 31, 69, 74
extern const std::array<double, short_taps> cal_param_ad_4;  // 34, 36, 64, 66

// Every table above filters a band placed by the 50 Hz supply. The taps of
// `table` on `mains`: the stored taps at 50 Hz; at 60 Hz the table's twin,
// the least-squares design (firls) of the same order and kind with every
// band edge scaled by 60/50 (the equiripple low-pass included: pass band to
// 122.4 Hz, stop band from 128.4 Hz), copied by a thread at its first use
// from the design firls keeps, and kept for the thread's life. Storage that
// is none of the tables above has no twin: its own taps come back.
const double* mains_taps(const double* table, Mains mains);
template <std::size_t N>
const double* mains_taps(const std::array<double, N>& table, Mains mains) {
    return mains_taps(table.data(), mains);
}

}  // namespace numeric::fir_tables
