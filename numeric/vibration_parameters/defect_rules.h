// Defect rules of the zt430 and kw870 modules: the rotor harmonics and the
// second supply line of two axes against fractions of the measuring point's
// velocity limits give up to three defect codes (1 axis imbalance, 2 many
// harmonics, 3 second harmonic, 5 second supply line) with their levels, and
// the rotor-frequency estimates of the axes are checked for disagreement.
#pragma once

#include <cstdint>
#include <string_view>

#include "numeric/common.h"

namespace numeric::coder {

// Codes in entries 0 … 9 in the order the rules fired, the level of entry i
// (1 warning, 2 alarm) in entry 10 + i; unused entries 0.
using defect_status_T = std::uint32_t[20];

// Measured amplitudes in mm/s: harmonics 1 … 10 and the second supply line
// (near 100 Hz, or 120 Hz on 60 Hz mains) of the two axes the rules read.
struct DefectAmplitudes {
    double a[10];
    double b[10];
    double supplyA;
    double supplyB;
};

// The rules on measured amplitudes, with W = 0.35·limits[1] and
// A = 0.35·limits[2]; rotorMeasured false (a rotor frequency of exactly 0)
// keeps codes 1-3 from firing, code 5 only with the drive mode
// "frequency_fixed". Returns the number of rules fired.
int apply_defect_rules(const DefectAmplitudes& amplitudes, const double limits[3], std::string_view mode,
                       bool rotorMeasured, defect_status_T& status);

// Measures the harmonics (`find_rotor_freq_all_10`) and the supply line
// (`find_Freal_freq_all` on `mains`: near 100 Hz, or 120 Hz on 60 Hz mains)
// of the velocity rows a and b (g·s) at rotor frequency f, converts them to
// mm/s (× 9.8, then × 1000) and applies the rules; *count = 1 + the number
// of rules fired. `context` chooses how their zoom-DFT grids are computed.
void deffect_module_zt_430_2(const array<double, 2>& a, const array<double, 2>& b, double f, double dt, double N,
                             const double limits[3], std::string_view mode, defect_status_T& status, double* count,
                             Mains mains = Mains::hz50, const TransformContext& context = {});
// The three-axis form: the third axis takes no part in the rules.
void deffect_module_zt_430_3(const array<double, 2>& a, const array<double, 2>& b, const array<double, 2>& c, double f,
                             double dt, double N, const double limits[3], std::string_view mode,
                             defect_status_T& status, double* count, Mains mains = Mains::hz50,
                             const TransformContext& context = {});

// 1.0 when the largest and smallest of the (non-NaN) estimates differ by
// more than 0.5 % (three estimates) or 1 % (two) of the largest, else 0.0
// (a NaN difference included).
double error_froot_fun_430_3(double f1, double f2, double f3);
double error_froot_fun_430_2(double f1, double f2);

}  // namespace numeric::coder
