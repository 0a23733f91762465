// Timing of the local quadratic smoother on ramps, whose spectrum gives the
// widest automatic windows (about 0.89 n samples): one small QR fit over
// the window per sample.
#include <benchmark/benchmark.h>

#include "numeric/numeric.h"

namespace {

void smoothdata_ramp(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    coder::array<double, 1> x;
    x.set_size(n);
    for (int i = 0; i < n; ++i) x[i] = 0.01 * i;
    const coder::array<double, 1> t;
    coder::array<double, 2> y;
    for (auto _ : state) {
        numeric::coder::smoothdata(x, t, y);
        benchmark::DoNotOptimize(y.data());
    }
}

BENCHMARK(smoothdata_ramp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
