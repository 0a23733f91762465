// Zoom DFT of a 401-point band over 16,384 samples, on one thread and on
// all cores, beside a bare loop of the same cos/sin calls.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdint>

#include "numeric/conditioning/zoom_dft.h"
#include "omp_threads.h"

namespace {

constexpr int kSamples = 16384;
constexpr double kDt = 0.0005;
constexpr double kF1 = 49.6;
constexpr double kStep = 0.002;
constexpr double kF2 = 50.4;
constexpr int kPoints = 401;

coder::array<creal_T, 2> record() {
    coder::array<creal_T, 2> x;
    x.set_size(1, kSamples);
    for (int k = 0; k < kSamples; ++k) {
        const double phase = 6.283185307179586 * 50.1 * (k + 1) * kDt;
        x[k] = {std::cos(phase), std::sin(phase)};
    }
    return x;
}

void BM_ZoomDft(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const OmpThreads running_on(threads);
    const coder::array<creal_T, 2> x = record();
    coder::array<creal_T, 2> S;
    for (auto _ : state) {
        numeric::coder::cor_for(x, kDt, kF1, kStep, kF2, kSamples, S);
        benchmark::DoNotOptimize(S.data());
    }
    state.counters["threads"] = threads;
}

// The floor: one cos and one sin per sample and grid point, nothing else.
void BM_BareCosSin(benchmark::State& state) {
    for (auto _ : state) {
        double acc = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            const double w = 6.283185307179586 * (static_cast<double>(i) * kStep + kF1);
            for (int k = 1; k <= kSamples; ++k) {
                const double phase = static_cast<double>(k) * w * kDt;
                acc += std::cos(phase) + std::sin(phase);
            }
        }
        benchmark::DoNotOptimize(acc);
    }
}

}  // namespace

BENCHMARK(BM_BareCosSin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomDft)->Arg(1)->Arg(omp_get_num_procs())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
