// Timing of one call of the trend module on 1,000 samples every ten minutes
// (about a week) of a rising ramp in one regime, with the forecast asked
// for and a 28-day horizon: smoothing, grid fit and forecast search.
#include <benchmark/benchmark.h>

#include "modules/detrend_filter_group_mon_rul/detrend_filter_group_mon_rul.h"

namespace {

void trend_module_ramp(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    coder::array<double, 1> values;
    coder::array<double, 1> frm;
    coder::array<double, 1> t;
    values.set_size(n);
    frm.set_size(n);
    t.set_size(n);
    for (int i = 0; i < n; ++i) {
        t[i] = 600.0 * i;
        values[i] = 2.0 + 0.5 * t[i] / 86400.0 + 0.01 * ((i * 7919) % 13 - 6);
        frm[i] = 50.2;
    }
    const double limits[3] = {1.0, 2.0, 8.0};
    coder::array<double, 2> trend;
    double monotone = 0.0;
    int monotone_size[2];
    double rul_days = 0.0;
    detrend_filter_group_mon_rul_ns::struct0_T forecast;
    int first_selected = 0;
    for (auto _ : state) {
        detrend_filter_group_mon_rul_ns::detrend_filter_group_mon_rul(values, frm, t, 28 * 86400.0, limits, 1U, trend,
                                                                      &monotone, monotone_size, &rul_days, &forecast,
                                                                      &first_selected);
        benchmark::DoNotOptimize(trend.data());
    }
}

BENCHMARK(trend_module_ramp)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
