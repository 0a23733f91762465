#include "modules/calc_modul_7Q_full/calc_modul_7Q_full.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

#include "modules/calc_modul_7Q_full/channel_stage.h"
#include "modules/calc_modul_7Q_full/current_evaluation.h"
#include "modules/calc_modul_7Q_full/harmonic_distortion.h"
#include "modules/calc_modul_7Q_full/option_word.h"
#include "modules/calc_modul_7Q_full/power_schemes.h"
#include "modules/calc_modul_7Q_full/sample_rows.h"
#include "modules/calc_modul_7Q_full/voltage_evaluation.h"

namespace calc_modul_7Q_full_ns {

// Set by the first call; the only state of the module.
std::atomic<bool> isInitialized_calc_modul_7Q_full{false};

namespace {

// The kind truncated toward zero, when it is a finite 32-bit number.
std::optional<std::int32_t> record_kind(double kind) {
    if (!std::isfinite(kind)) return std::nullopt;
    const double whole = std::trunc(kind);
    if (whole < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        whole > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

// Six rows of one length n >= 1 and 1 <= trunc(N) <= n.
bool evaluable(const coder::array<double, 2>* const rows[6], double N) {
    const std::int32_t n = samples_of(*rows[0]);
    for (int c = 1; c < 6; ++c)
        if (samples_of(*rows[c]) != n) return false;
    return n >= 1 && std::isfinite(N) && N >= 1.0 && std::trunc(N) <= static_cast<double>(n);
}

// The missing phase current as the negated sum of the other two.
void rebuild_missing_current(std::uint32_t option_word, coder::array<double, 2>& a, coder::array<double, 2>& b,
                             coder::array<double, 2>& c) {
    if ((option_word & kTwoCurrentBit) == 0) return;
    const std::int32_t n = samples_of(a);
    switch (missing_phase(option_word)) {
        case MissingPhase::a:
            for (std::int32_t i = 0; i < n; ++i) a[i] = -(b[i] + c[i]);
            return;
        case MissingPhase::b:
            for (std::int32_t i = 0; i < n; ++i) b[i] = -(a[i] + c[i]);
            return;
        case MissingPhase::c:
            for (std::int32_t i = 0; i < n; ++i) c[i] = -(a[i] + b[i]);
            return;
        case MissingPhase::none: return;
    }
}

void preset_outputs(double* U[7], struct3_T* currents, struct4_T* current_thd, struct5_T* voltage_thd, struct6_T* power,
                    struct7_T* bearing_bands, struct8_T* voltage_harmonics, struct8_T* current_harmonics,
                    std::uint32_t status20[20]) {
    for (int k = 0; k < 7; ++k) *U[k] = rtNaN;
    *currents = {rtNaN, rtNaN, rtNaN};
    *current_thd = {rtNaN, rtNaN, rtNaN};
    *voltage_thd = {rtNaN, rtNaN, rtNaN};
    *bearing_bands = {rtNaN, rtNaN, rtNaN, rtNaN};
    *power = {rtNaN, rtNaN, rtNaN, rtNaN, rtNaN, rtNaN, rtNaN, rtNaN, rtNaN, rtNaN, rtNaN, rtNaN};
    clear_harmonics(voltage_harmonics);
    clear_harmonics(current_harmonics);
    std::fill(status20, status20 + 20, 0u);
}

}  // namespace

void calc_modul_7Q_full_initialize() { isInitialized_calc_modul_7Q_full.store(true); }

void calc_modul_7Q_full_terminate() { isInitialized_calc_modul_7Q_full.store(false); }

void calc_modul_7Q_full(const coder::array<double, 2>& ua, const coder::array<double, 2>& ub,
                        const coder::array<double, 2>& uc, const coder::array<double, 2>& ia,
                        const coder::array<double, 2>& ib, const coder::array<double, 2>& ic, double rk_ua,
                        double rk_ub, double rk_uc, double ku_ua, double ku_ub, double ku_uc, double rk_ia,
                        double rk_ib, double rk_ic, double ku_ia, double ku_ib, double ku_ic, const struct0_T* rn,
                        double N, const struct1_T* bearing, const struct2_T* motor, double kind,
                        std::uint32_t option_word, double zoom_method, double* U_A, double* U_B, double* U_C,
                        double* U_AB, double* U_BC, double* U_CA, double* U_0, struct3_T* currents,
                        struct4_T* current_thd, struct5_T* voltage_thd, struct6_T* power, struct7_T* bearing_bands,
                        struct8_T* voltage_harmonics, struct8_T* current_harmonics, std::uint32_t status20[20],
                        std::uint32_t* module_fault, std::uint32_t* module_status_bits) {
    if (!isInitialized_calc_modul_7Q_full.load()) calc_modul_7Q_full_initialize();
    double* voltages[7] = {U_A, U_B, U_C, U_AB, U_BC, U_CA, U_0};
    preset_outputs(voltages, currents, current_thd, voltage_thd, power, bearing_bands, voltage_harmonics,
                   current_harmonics, status20);

    char source[4], wiring[5], band_method[20], drive_mode[17];
    std::int32_t source_size[2], wiring_size[2], band_method_size[2], drive_mode_size[2];
    config_function_612_1(option_word, source, source_size, wiring, wiring_size, band_method, band_method_size,
                          drive_mode, drive_mode_size);

    // The input stage works in place: on copies.
    coder::array<double, 2> raw[6] = {ua, ub, uc, ia, ib, ic};
    coder::array<double, 2> u_a, u_b, u_c, i_a, i_b, i_c;
    struct_T channel_status;
    data_612_1(raw[0], raw[1], raw[2], raw[3], raw[4], raw[5], rk_ua, rk_ub, rk_uc, ku_ua, ku_ub, ku_uc, rk_ia, rk_ib,
               rk_ic, ku_ia, ku_ib, ku_ic, *rn, N, source, source_size, u_a, u_b, u_c, i_a, i_b, i_c, &channel_status);

    const coder::array<double, 2>* const inputs[6] = {&ua, &ub, &uc, &ia, &ib, &ic};
    const std::optional<std::int32_t> record = record_kind(kind);
    // The motor record's nominal supply frequency: 60 Hz mains for 60, 50 Hz
    // for any other value.
    const numeric::Mains mains = numeric::mains_of(motor->f_nom);
    const numeric::TransformContext context = numeric::TransformContext::of_zoom_method(zoom_method);
    if (evaluable(inputs, N) && record) {
        rebuild_missing_current(option_word, i_a, i_b, i_c);
        switch (*record) {
            case 21:
                b_calc_modul_v(u_a, u_b, u_c, N, wiring, wiring_size, drive_mode, drive_mode_size, U_A, U_B, U_C, U_AB,
                               U_BC, U_CA, U_0, voltage_harmonics, voltage_thd, mains);
                b_calc_modul_i(i_a, i_b, i_c, N, motor->p2, motor->power, bearing->D, bearing->d, bearing->n,
                               bearing->phi, option_word, &currents->I_A, &currents->I_B, &currents->I_C, current_thd,
                               bearing_bands, status20, current_harmonics, mains, context);
                wattmeter_power(wattmeter_scheme(option_word),
                                {u_a, u_b, u_c, i_a, i_b, i_c, *U_A, *U_B, *U_C, *U_AB, *U_BC, currents->I_A,
                                 currents->I_B, currents->I_C},
                                N, context, power);
                break;
            case 4:
                calc_modul_v(u_a, u_b, u_c, N, wiring, wiring_size, drive_mode, drive_mode_size, U_A, U_B, U_C, U_AB,
                             U_BC, U_CA, U_0, voltage_harmonics, voltage_thd, mains);
                break;
            case 8:
                calc_modul_i(i_a, i_b, i_c, N, motor->p2, motor->power, bearing->D, bearing->d, bearing->n,
                             bearing->phi, option_word, &currents->I_A, &currents->I_B, &currents->I_C, current_thd,
                             bearing_bands, status20, current_harmonics, mains, context);
                break;
            default: break;
        }
    }
    if ((option_word & kNegatePBit) != 0) power->P = -power->P;
    if ((option_word & kNegateQBit) != 0) power->Q = -power->Q;
    status_vector_fun_612_1(channel_status, kind, module_fault, module_status_bits);
}

}  // namespace calc_modul_7Q_full_ns
