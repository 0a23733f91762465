// Active, reactive and apparent power of a full record by the wattmeter
// scheme of the option word.
#pragma once

#include "modules/calc_modul_7Q_full/calc_modul_7Q_full_types.h"
#include "modules/calc_modul_7Q_full/option_word.h"
#include "numeric/common.h"

namespace calc_modul_7Q_full_ns {

// Conditioned phase voltages and currents with their RMS values.
struct PhaseRecords {
    const coder::array<double, 2>& u_a;
    const coder::array<double, 2>& u_b;
    const coder::array<double, 2>& u_c;
    const coder::array<double, 2>& i_a;
    const coder::array<double, 2>& i_b;
    const coder::array<double, 2>& i_c;
    double U_A, U_B, U_C, U_AB, U_BC;
    double I_A, I_B, I_C;
};

// Reactive power of one phase from its active and apparent power:
// tan(acos(P / S)) * P. A ratio beyond +-1 by rounding alone (up to 1e-12)
// counts as +-1; a larger one, S = 0 and NaN give NaN.
double reactive_from_apparent(double P, double S);

// Writes the fields of `power` that the scheme computes; the others keep
// their values. N divides every mean. The analytic signals of the complex
// power come from the transform `context` chooses.
void wattmeter_power(WattmeterScheme scheme, const PhaseRecords& records, double N,
                     const numeric::TransformContext& context, struct6_T* power);

}  // namespace calc_modul_7Q_full_ns
