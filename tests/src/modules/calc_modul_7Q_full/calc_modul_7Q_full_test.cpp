// The module entry: what each kind computes, guards on the rows and N, and
// calls from two threads.
#include "modules/calc_modul_7Q_full/calc_modul_7Q_full.h"

#include <bit>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "electrical_signals.h"

namespace {

using namespace electrical_test;

constexpr double kFs500 = 500.0;

ModuleCall record(std::int32_t n, double fs, double kind) {
    ModuleCall call = balanced_feeder(n, fs);
    call.kind = kind;
    call.option |= 0x40000u;  // scheme 4
    return call;
}

bool all_nan(const double* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isnan(v[i])) return false;
    return true;
}

bool voltages_nan(const ModuleRun& r) {
    const double u[] = {r.U_A, r.U_B, r.U_C, r.U_AB, r.U_BC, r.U_CA, r.U_0, r.voltage_thd.THD_U_A};
    return all_nan(u, 8) && r.voltage_harmonics.harm_freq_a_size == 1 && std::isnan(r.voltage_harmonics.harm_freq_a[0]);
}

bool currents_nan(const ModuleRun& r) {
    const double i[] = {r.currents.I_A, r.currents.I_C, r.current_thd.THD_I_B, r.bands.amp_bpfo};
    return all_nan(i, 4) && r.current_harmonics.harm_pow_c_size == 1;
}

TEST(ElectricalModule, WhatEachKindComputes) {
    struct Case {
        double kind;
        bool voltages, currents, power;
    };
    const Case cases[] = {{4, true, false, false},   {8, false, true, false},    {21, true, true, true},
                          {5, false, false, false},  {200, false, false, false}, {rtNaN, false, false, false},
                          {4.7, true, false, false}, {1e12, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const double fs = c.kind == 21 ? 10000.0 : kFs500;
        ModuleCall call = record(c.kind == 21 ? 10000 : 5000, fs, c.kind);
        call.rows[0][7] = 0.0;  // one zero sample on U a
        const ModuleRun r = call.run();
        EXPECT_EQ(!voltages_nan(r), c.voltages);
        EXPECT_EQ(!currents_nan(r), c.currents);
        EXPECT_EQ(!std::isnan(r.power.P), c.power);
        if (c.voltages) {  // at 500 Hz the fifth lies at the Nyquist frequency
            EXPECT_NEAR(r.U_A, 230.0 * std::sqrt(1.0025), 0.2);
        }
        if (c.currents) {
            EXPECT_NEAR(r.currents.I_B, 10.0, 1e-6);
        }
        // The zero sample: bit 0x1 wherever the kind (compared as a double) uses voltages.
        EXPECT_EQ(r.module_status_bits, c.kind == 4 || c.kind == 21 ? 0x1u : 0u);
        // Only the 500 Hz current record runs the sideband test (which finds
        // the clean line's own side lobes).
        if (c.kind != 8) {
            for (int k = 0; k < 20; ++k) EXPECT_EQ(r.status20[k], 0u);
        }
    }
}

TEST(ElectricalModule, RowsAndCountsOutsideTheLimitsEvaluateNothing) {
    struct Case {
        std::int32_t n;
        double N;
        std::int32_t short_row;  // length of the current row c, -1: as the others
    };
    const Case cases[] = {{0, 0, -1},     {1, 1, -1},       {31, 31, -1},  {100, 101, -1},
                          {100, 0.5, -1}, {100, rtNaN, -1}, {100, 100, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        ModuleCall call = record(c.n, kFs500, 8);
        if (c.short_row >= 0) call.rows[5] = tones(c.short_row, kFs500, {});
        call.N = c.N;
        const ModuleRun r = call.run();
        if (c.n == 0 || c.N != std::trunc(c.N) || c.N > c.n || c.short_row >= 0) {
            EXPECT_TRUE(currents_nan(r));
        }
        if (c.short_row >= 0) {
            EXPECT_EQ(r.module_status_bits, 0x2020u);  // the zeros of the short row
        }
    }
    // Rows of 1 and 31 samples are evaluated without reading past them.
    const ModuleRun one = record(1, kFs500, 8).run();
    EXPECT_EQ(one.currents.I_A, 0.0);
    const ModuleRun short_rows = record(31, kFs500, 4).run();
    EXPECT_FALSE(std::isnan(short_rows.U_A));
}

// Every numeric output as bits.
std::vector<std::uint64_t> bits_of(const ModuleRun& r) {
    std::vector<std::uint64_t> bits;
    const auto add = [&](const double* v, int n) {
        for (int i = 0; i < n; ++i) bits.push_back(std::bit_cast<std::uint64_t>(v[i]));
    };
    const auto& w = r.power;
    const double values[] = {r.U_A,
                             r.U_B,
                             r.U_C,
                             r.U_AB,
                             r.U_BC,
                             r.U_CA,
                             r.U_0,
                             r.currents.I_A,
                             r.currents.I_B,
                             r.currents.I_C,
                             r.current_thd.THD_I_A,
                             r.current_thd.THD_I_B,
                             r.current_thd.THD_I_C,
                             r.voltage_thd.THD_U_A,
                             r.voltage_thd.THD_U_B,
                             r.voltage_thd.THD_U_C,
                             w.P,
                             w.P_a,
                             w.P_b,
                             w.P_c,
                             w.Q,
                             w.Q_a,
                             w.Q_b,
                             w.Q_c,
                             w.S,
                             w.S_a,
                             w.S_b,
                             w.S_c,
                             r.bands.amp_bpfo,
                             r.bands.amp_bpfi,
                             r.bands.amp_ftf,
                             r.bands.amp_bsf};
    add(values, static_cast<int>(std::size(values)));
    for (const auto* h : {&r.voltage_harmonics, &r.current_harmonics}) {
        add(h->harm_pow_a, h->harm_pow_a_size);
        add(h->harm_freq_c, h->harm_freq_c_size);
    }
    for (const std::uint32_t s : r.status20) bits.push_back(s);
    bits.push_back(r.module_fault);
    bits.push_back(r.module_status_bits);
    return bits;
}

TEST(ElectricalModule, TwoThreadsGiveTheSerialBits) {
    const ModuleCall full = record(10000, 10000.0, 21);
    const ModuleCall currents = record(5000, kFs500, 8);
    const ModuleRun serial_full = full.run();
    const ModuleRun serial_currents = currents.run();
    ModuleRun threaded_full{}, threaded_currents{};
    std::thread first([&] { threaded_full = full.run(); });
    std::thread second([&] { threaded_currents = currents.run(); });
    first.join();
    second.join();
    EXPECT_EQ(bits_of(serial_full), bits_of(threaded_full));
    EXPECT_EQ(bits_of(serial_currents), bits_of(threaded_currents));
}

// Each call carries its own transform choice: the same record with the
// direct sums on one thread and with the chirp-z grids and mixed-radix
// transforms on the other, at once, gives the bits each gives alone.
TEST(ElectricalModule, TwoThreadsWithTheirOwnZoomMethodGiveTheirOwnBits) {
    ModuleCall calls[2] = {record(10000, 10000.0, 21), record(10000, 10000.0, 21)};
    calls[1].zoom_method = 3;
    const std::vector<std::uint64_t> alone[2] = {bits_of(calls[0].run()), bits_of(calls[1].run())};
    ASSERT_NE(alone[0], alone[1]);  // the settings differ in the last bits
    ModuleRun threaded[2]{};
    std::thread first([&] { threaded[0] = calls[0].run(); });
    std::thread second([&] { threaded[1] = calls[1].run(); });
    first.join();
    second.join();
    EXPECT_EQ(alone[0], bits_of(threaded[0]));
    EXPECT_EQ(alone[1], bits_of(threaded[1]));
}

}  // namespace
