// Timing of the electrical module: a full record (kind 21, 10 kHz, 20,000
// samples, zoom bearing bands, wattmeter scheme 4) and a current record
// (kind 8, 500 Hz, 5,000 samples, with the motor estimate and the sideband
// test).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "modules/calc_modul_7Q_full/calc_modul_7Q_full.h"

namespace {

using numeric::kTwoPi;

coder::array<double, 2> phase(std::int32_t n, double fs, double amplitude, double degrees) {
    coder::array<double, 2> x;
    x.set_size(1, n);
    const double phi = degrees * kTwoPi / 360.0;
    for (std::int32_t k = 0; k < n; ++k) {
        const double w = kTwoPi * 50.0 * k / fs + phi;
        x[k] = amplitude * (std::cos(w) + 0.04 * std::cos(3.0 * w)) + 0.02 * amplitude * std::cos(0.97 * w);
    }
    return x;
}

// Arguments: kind.
void electrical_module(benchmark::State& state) {
    using namespace calc_modul_7Q_full_ns;
    const double kind = static_cast<double>(state.range(0));
    const bool full = kind == 21.0;
    const std::int32_t n = full ? 20000 : 5000;
    const double fs = full ? 10000.0 : 500.0;
    const coder::array<double, 2> rows[6] = {phase(n, fs, 325, 0),  phase(n, fs, 325, -120), phase(n, fs, 325, 120),
                                             phase(n, fs, 14, -20), phase(n, fs, 14, -140),  phase(n, fs, 14, 100)};
    const struct0_T rn{0, 0, 0, 0, 0, 0};
    const struct1_T bearing{50, 10, 8, 0};
    const struct2_T motor{1, 50, 2950, 5500};
    const std::uint32_t option = 0x10000001u | 0x40000u;
    double U[7];
    struct3_T currents;
    struct4_T current_thd;
    struct5_T voltage_thd;
    struct6_T power;
    struct7_T bands;
    struct8_T voltage_harmonics, current_harmonics;
    std::uint32_t status20[20], fault, bits;
    for (auto _ : state) {
        calc_modul_7Q_full(rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1,
                           &rn, n, &bearing, &motor, kind, option, 0.0, &U[0], &U[1], &U[2], &U[3], &U[4], &U[5], &U[6],
                           &currents, &current_thd, &voltage_thd, &power, &bands, &voltage_harmonics,
                           &current_harmonics, status20, &fault, &bits);
        benchmark::DoNotOptimize(power.P);
    }
}
BENCHMARK(electrical_module)->Arg(21)->Arg(8)->ArgNames({"kind"})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
