// Output bits of the electrical entry over one table of cases: the three
// kinds, both wirings, every wattmeter scheme, the bearing-band options,
// the rebuilt and the missing phase, measured (scaled) and simulated data,
// and the rejected calls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "src/modules/calc_modul_7Q_full/electrical_signals.h"
#include "src/modules/output_bits/entry_bits.h"
#include "src/modules/output_bits/noise.h"
#include "src/modules/output_bits/zoom_tolerance.h"

namespace output_bits {
namespace {

using electrical_test::ModuleCall;
using electrical_test::ModuleRun;

constexpr double kSlowRate = 500.0;
constexpr double kFastRate = 10000.0;
constexpr std::int32_t kSlowShort = 4096;
constexpr std::int32_t kFastShort = 2000;
constexpr std::int32_t kFastLong = 20000;

// Option bits: simulated data, four-wire, the wattmeter scheme in bits 16
// to 18.
constexpr std::uint32_t kSimulated = 0x10000000u;
constexpr std::uint32_t kFourWire = 0x1u;
constexpr std::uint32_t scheme(std::uint32_t s) { return s << 16; }

using spoil = void (*)(ModuleCall&);

struct electrical_case {
    const char* name;
    double kind;
    std::int32_t n;
    std::uint32_t option;
    spoil change = nullptr;
    double supply_hz = 50;  // of the feeder and the motor record
};

void dead_phase_c_current(ModuleCall& c) {
    for (double& v : c.rows[5]) v = 0.0;
}
void zero_run(ModuleCall& c) {
    for (int k = 300; k < 340; ++k) c.rows[4][k] = 0.0;
}
void nan_samples(ModuleCall& c) {
    for (int k = 50; k < 60; ++k) c.rows[0][k] = NAN;
    c.rows[3][70] = NAN;
}
// Converter counts: amplifier codes, channel factors and every range code.
void measured_data(ModuleCall& c) {
    const double rk[6] = {0, 1, 2, 3, 4, 5};
    const double ku[6] = {1, 1.5, 2, 0.5, 1, 3};
    for (int k = 0; k < 6; ++k) c.rk[k] = rk[k], c.ku[k] = ku[k];
    c.rn = {0, 127, 24.9, 0, 127, 24.9};
}
void no_bearing(ModuleCall& c) { c.bearing = {0, 0, 0, 0}; }
void n_above_rows(ModuleCall& c) { c.N = c.rows[0].numel() + 1; }
void n_nan(ModuleCall& c) { c.N = NAN; }
void n_below_rows(ModuleCall& c) { c.N = c.rows[0].numel() - 100; }
void short_row(ModuleCall& c) { c.rows[5].set_size(1, c.rows[5].numel() - 1); }

constexpr std::uint32_t kBase = kSimulated | kFourWire | scheme(4);

const electrical_case kCases[] = {
    {"voltages", 4, kSlowShort, kBase},
    {"voltages_three_wire", 4, kSlowShort, kSimulated | scheme(4)},
    {"currents_zoom_bands", 8, kSlowShort, kBase},
    {"currents_envelope_bands", 8, kSlowShort, kBase | 0x4},
    {"currents_converter", 8, kSlowShort, kBase | 0x100},
    {"currents_no_bearing_bands", 8, kSlowShort, kBase | 0x10},
    {"currents_no_bearing", 8, kSlowShort, kBase, no_bearing},
    {"currents_zero_run", 8, kSlowShort, kBase, zero_run},
    {"full_scheme_0", 21, kFastShort, kSimulated | kFourWire | scheme(0)},
    {"full_scheme_1", 21, kFastShort, kSimulated | kFourWire | scheme(1)},
    {"full_scheme_2", 21, kFastShort, kSimulated | kFourWire | scheme(2)},
    {"full_scheme_3", 21, kFastShort, kSimulated | kFourWire | scheme(3)},
    {"full_scheme_4", 21, kFastShort, kBase},
    {"full_scheme_5", 21, kFastShort, kSimulated | kFourWire | scheme(5)},
    {"full_scheme_6", 21, kFastShort, kSimulated | kFourWire | scheme(6)},
    {"full_scheme_7", 21, kFastShort, kSimulated | kFourWire | scheme(7)},
    {"full_three_wire_scheme_2", 21, kFastShort, kSimulated | scheme(2)},
    {"full_negated_p_q", 21, kFastShort, kBase | 0x400 | 0x800},
    {"full_rebuilt_phase_c", 21, kFastShort, kBase | 0x20 | 0xC0, dead_phase_c_current},
    {"full_missing_phase_a", 21, kFastShort, kBase | 0x40},
    {"full_missing_phase_b_kept_rms", 21, kFastShort, kBase | 0x80 | 0x200},
    {"full_measured_data", 21, kFastShort, kFourWire | scheme(4), measured_data},
    {"full_long_record", 21, kFastLong, kBase},
    {"full_nan_samples", 21, kFastShort, kBase, nan_samples},
    {"full_n_below_rows", 21, kFastShort, kBase, n_below_rows},
    {"n_above_rows", 21, kFastShort, kBase, n_above_rows},
    {"n_nan", 8, kSlowShort, kBase, n_nan},
    {"short_row", 21, kFastShort, kBase, short_row},
    {"unknown_kind", 5, kSlowShort, kBase},
    {"kind_nan", NAN, kSlowShort, kBase},
    {"currents_zoom_bands_60_hz", 8, kSlowShort, kBase, nullptr, 60},
    {"full_scheme_4_60_hz", 21, kFastShort, kBase, nullptr, 60},
};

// The balanced feeder of the electrical tests under seeded noise: 0.5 V on
// the voltages, 0.05 A on the currents.
ModuleCall feeder(std::int32_t n, double fs, double f) {
    ModuleCall call = electrical_test::balanced_feeder(n, fs, f);
    for (int row = 0; row < 6; ++row) {
        noise source(static_cast<std::uint64_t>(row + 1));
        const double sigma = row < 3 ? 0.5 : 0.05;
        for (double& v : call.rows[row]) v += sigma * source.gaussian();
    }
    return call;
}

void add_harmonics(const std::string& name, const calc_modul_7Q_full_ns::struct8_T& h, case_bits& out) {
    const auto add = [&](const char* table, const double* values, std::int32_t size) {
        out.add_integer(name + "." + table + "_size", size);
        out.add(name + "." + table, {values, static_cast<std::size_t>(size >= 0 && size <= 40 ? size : 0)});
    };
    add("harm_pow_a", h.harm_pow_a, h.harm_pow_a_size);
    add("harm_freq_a", h.harm_freq_a, h.harm_freq_a_size);
    add("harm_pow_b", h.harm_pow_b, h.harm_pow_b_size);
    add("harm_freq_b", h.harm_freq_b, h.harm_freq_b_size);
    add("harm_pow_c", h.harm_pow_c, h.harm_pow_c_size);
    add("harm_freq_c", h.harm_freq_c, h.harm_freq_c_size);
}

void record(const ModuleRun& r, case_bits& out) {
    out.add("U", std::vector<double>{r.U_A, r.U_B, r.U_C, r.U_AB, r.U_BC, r.U_CA, r.U_0});
    out.add("currents", std::vector<double>{r.currents.I_A, r.currents.I_B, r.currents.I_C});
    const auto& ti = r.current_thd;
    out.add("current_thd", std::vector<double>{ti.THD_I_A, ti.THD_I_B, ti.THD_I_C});
    const auto& tu = r.voltage_thd;
    out.add("voltage_thd", std::vector<double>{tu.THD_U_A, tu.THD_U_B, tu.THD_U_C});
    const auto& w = r.power;
    out.add("power", std::vector<double>{w.P, w.P_a, w.P_b, w.P_c, w.Q, w.Q_a, w.Q_b, w.Q_c, w.S, w.S_a, w.S_b, w.S_c});
    const auto& b = r.bands;
    out.add("bearing_bands", std::vector<double>{b.amp_bpfo, b.amp_bpfi, b.amp_ftf, b.amp_bsf});
    add_harmonics("voltage_harmonics", r.voltage_harmonics, out);
    add_harmonics("current_harmonics", r.current_harmonics, out);
    out.add_words("status20", r.status20);
    out.add_word("module_fault", r.module_fault);
    out.add_word("module_status_bits", r.module_status_bits);
}

// The outputs of every case, the nominal supply frequency 50 given as
// `f_nom`, the zoom method as `zoom_method`.
void run_cases(double f_nom, double zoom_method, entry_bits& bits) {
    for (const electrical_case& c : kCases) {
        ModuleCall call = feeder(c.n, c.kind == 21 ? kFastRate : kSlowRate, c.supply_hz);
        call.kind = c.kind;
        call.option = c.option;
        call.motor.f_nom = c.supply_hz == 50 ? f_nom : c.supply_hz;
        call.zoom_method = zoom_method;
        if (c.change != nullptr) c.change(call);
        case_bits out = bits.in_case(c.name);
        record(call.run(), out);
    }
}

// The motor record's nominal supply frequency 50 writes and checks the
// reference; 0, no setting, in place of 50 must give the same bits.
void check_entry(double f_nom) {
    entry_bits bits("calc_modul_7Q_full");
    run_cases(f_nom, 0, bits);
    bits.check(f_nom != 50);
}

TEST(OutputBits, calc_modul_7Q_full) { check_entry(50); }

// zoom_method 2: within the tolerance of zoom_tolerance.h.
TEST(ChirpZWithinTolerance, calc_modul_7Q_full) {
    entry_bits bits("calc_modul_7Q_full");
    run_cases(50, 2, bits);
    check_chirp_z(bits, "calc_modul_7Q_full");
}
// zoom_method 3: the chirp-z grids and every transform by the mixed-radix
// transform, within the same tolerance.
TEST(MixedRadixWithinTolerance, calc_modul_7Q_full) {
    entry_bits bits("calc_modul_7Q_full");
    run_cases(50, 3, bits);
    check_chirp_z(bits, "calc_modul_7Q_full");
}
TEST(OutputBitsWithoutSupplySetting, calc_modul_7Q_full) { check_entry(0); }

}  // namespace
}  // namespace output_bits
