// Rotor-speed searches on one thread and on all cores, each beside a bare
// loop over its grid and samples: one cos, one sin, one complex product per
// pair and a blocked sum per grid point, the floor of a direct evaluation.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/rotor_search/rotor_search.h"
#include "omp_threads.h"

namespace {

using numeric::kTwoPi;

coder::array<double, 2> record(std::int32_t n, double fs, double f) {
    coder::array<double, 2> x;
    x.set_size(1, n);
    std::uint32_t state = 1U;
    for (std::int32_t k = 0; k < n; ++k) {
        state = state * 1664525U + 1013904223U;
        x[k] = std::sin(kTwoPi * f * k / fs) + 0.1 * (static_cast<double>(state >> 8) / 16777216.0);
    }
    return x;
}

// Grid points times samples of cos, sin, product and blocked sum.
double bare_grid(std::int32_t points, std::int32_t samples, double f0, double dt) {
    std::vector<double> re(static_cast<std::size_t>(samples));
    std::vector<double> im(static_cast<std::size_t>(samples));
    double total = 0.0;
    for (std::int32_t i = 0; i < points; ++i) {
        const double w = (static_cast<double>(i) * 0.01 + f0) * kTwoPi;
        for (std::int32_t k = 0; k < samples; ++k) {
            const double phase = static_cast<double>(k + 1) * w * dt;
            const double c = std::cos(phase);
            const double s = std::sin(phase);
            const double yr = 0.5 + 1e-9 * k;
            const double yi = 0.25;
            re[static_cast<std::size_t>(k)] = yr * c + yi * s;
            im[static_cast<std::size_t>(k)] = yi * c - yr * s;
        }
        double sr = 0.0;
        double si = 0.0;
        for (std::int32_t b = 0; b < samples; b += 1024) {
            double pr = 0.0;
            double pi = 0.0;
            for (std::int32_t k = b; k < b + 1024 && k < samples; ++k) {
                pr += re[static_cast<std::size_t>(k)];
                pi += im[static_cast<std::size_t>(k)];
            }
            sr += pr;
            si += pi;
        }
        total += sr + si;
    }
    return total;
}

// 65,536 samples at 16 kHz: 8,192 decimated samples.
void BM_MainsSearch(benchmark::State& state) {
    const OmpThreads threads(static_cast<int>(state.range(0)));
    const coder::array<double, 2> x = record(65536, 16000, 49.3);
    double f, a, l, flag;
    for (auto _ : state) {
        numeric::coder::search_rotor_frequency_fixed(x, 16000, 1, &f, &a, &l, &flag);
        benchmark::DoNotOptimize(f);
    }
    state.counters["threads"] = static_cast<double>(state.range(0));
}

void BM_MainsBareLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bare_grid(401, 8192, 47.0, 1.0 / 2000.0));
}

void BM_ConverterSearch(benchmark::State& state) {
    const OmpThreads threads(static_cast<int>(state.range(0)));
    const coder::array<double, 2> x = record(65536, 16000, 33.3);
    double f, a, l, flag;
    for (auto _ : state) {
        numeric::coder::search_rotor_frequency_control(x, 16000, 1, &f, &a, &l, &flag);
        benchmark::DoNotOptimize(f);
    }
    state.counters["threads"] = static_cast<double>(state.range(0));
}

void BM_ConverterBareLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bare_grid(5401, 8192, 7.0, 1.0 / 2000.0));
}

// Three axes of 32,768 samples at 2000 Hz, searched undecimated.
void BM_ThreeAxisSearch(benchmark::State& state) {
    const OmpThreads threads(static_cast<int>(state.range(0)));
    const coder::array<double, 2> x = record(32768, 2000, 49.3);
    const coder::array<double, 2> y = record(32768, 2000, 49.4);
    const coder::array<double, 2> z = record(32768, 2000, 49.5);
    double f[3], a[3], l[3];
    for (auto _ : state) {
        numeric::coder::search_rotor_frequency_vibro_Freal(50.0, x, y, z, 32768, 1, 0, f, a, l);
        benchmark::DoNotOptimize(f[0]);
    }
    state.counters["threads"] = static_cast<double>(state.range(0));
}

void BM_ThreeAxisBareLoop(benchmark::State& state) {
    for (auto _ : state) {
        for (int axis = 0; axis < 3; ++axis) {
            benchmark::DoNotOptimize(bare_grid(401, 32768, 47.0, 1.0 / 2000.0));
        }
    }
}

}  // namespace

BENCHMARK(BM_MainsBareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainsSearch)->Arg(1)->Arg(omp_get_num_procs())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConverterBareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConverterSearch)->Arg(1)->Arg(omp_get_num_procs())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThreeAxisBareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThreeAxisSearch)->Arg(1)->Arg(omp_get_num_procs())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
