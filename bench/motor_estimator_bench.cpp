// Timing of the induction-motor estimator: one full estimate (coarse scan,
// fine stage, demodulation, sideband search) per iteration, for the record
// lengths, pole-pair counts and members the modules use, and the side-line
// levels of the zt410 modules.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "numeric/numeric.h"

namespace {

using numeric::kTwoPi;

// Supply line at 50 Hz with the slip sidebands of 2 % slip for p pole pairs.
coder::array<double, 2> motor_current(std::int32_t n, double p) {
    const double rotor = 0.98 * 50.0 / p;
    coder::array<double, 2> x;
    x.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) {
        const double t = k * 0.002;
        x[k] = 1000.0 * std::cos(kTwoPi * 50.0 * t) + 50.0 * std::cos(kTwoPi * (50.0 - rotor) * t) +
               50.0 * std::cos(kTwoPi * (50.0 + rotor) * t);
    }
    return x;
}

// Arguments: samples, pole pairs, member (0 zt410, 1 electrical).
void motor_estimate(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto p = static_cast<double>(state.range(1));
    const bool electrical = state.range(2) == 1;
    const coder::array<double, 2> x = motor_current(n, p);
    const auto rule =
        electrical ? numeric::coder::LowSupplyRule::keep : numeric::coder::LowSupplyRule::reject_below_10_hz;
    double Freal, Amp_Freal, Frm, slip, rpm, torque, weak_line;
    for (auto _ : state) {
        numeric::coder::cal_param_ad_par(x, 5500.0, p, n, 0U, rule, &Freal, &Amp_Freal, &Frm, &slip, &rpm, &torque,
                                         &weak_line);
        benchmark::DoNotOptimize(slip);
    }
    state.SetLabel(electrical ? "electrical" : "zt410");
}
BENCHMARK(motor_estimate)
    ->ArgsProduct({{4096, 8192}, {1, 2}, {0, 1}})
    ->ArgNames({"N", "p", "electrical"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void side_lines(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const coder::array<double, 2> x = motor_current(n, 2.0);
    double pair1[4];
    double pair2[4];
    for (auto _ : state) {
        numeric::coder::cal_param_ad_error(x, n, 4.0, 50.0, 0.02, pair1, pair2);
        benchmark::DoNotOptimize(pair1[0]);
    }
}
BENCHMARK(side_lines)->Arg(4096)->ArgName("N")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
