// One zt430_4 packet of three 16,384-sample axes at 16 kHz, mains-fed
// (CONFIG 0) and converter-fed (0x100), on one thread and on all cores. The
// zoom DFTs of the rotor lines, bearing lines and defect rules dominate.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>

#include "modules/vibro_zt430_4_pd/vibro_zt430_4_pd.h"
#include "omp_threads.h"

namespace {

constexpr double kFd = 16000;
constexpr int kN = 16384;

coder::array<double, 2> axis(double rotor_g) {
    coder::array<double, 2> x;
    x.set_size(1, kN);
    for (int k = 0; k < kN; ++k) {
        const double t = k / kFd;
        const double g = rotor_g * std::cos(2 * M_PI * 25 * t) + 0.16 * std::cos(2 * M_PI * 50 * t + 0.6) +
                         0.05 * std::cos(2 * M_PI * 80 * t + 1.2);
        const double c = (g * 100.0 + 7.0) * 8388608.0 / 1200.0;  // ADS131 counts at 100 mV/g
        x[k] = c < 0 ? c + 16777216.0 : c;
    }
    return x;
}

void packet(benchmark::State& state) {
    const std::uint32_t config = static_cast<std::uint32_t>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const coder::array<double, 2> x = axis(0.1), y = axis(0.15), z = axis(0.15);
    const vibro_zt430_4_pd_ns::struct0_T bearing{10, 50, 0, 8};
    const vibro_zt430_4_pd_ns::struct1_T g_del{100, 100, 100};
    const double limits[3] = {2.38, 4.5, 11.2};
    vibro_zt430_4_pd_ns::d_table table;
    vibro_zt430_4_pd_ns::struct3_T result;
    vibro_zt430_4_pd_ns::struct4_T ax, ay, az;
    vibro_zt430_4_pd_ns::struct1_T imbalance;
    std::uint32_t defects[20], fault, bits;
    double frm = 0;
    const OmpThreads running_on(threads > 0 ? threads : omp_get_num_procs());
    for (auto _ : state) {
        vibro_zt430_4_pd_ns::vibro_zt430_4_pd(x, y, z, kN, kFd, 2, &bearing, &g_del, limits, config, &table, &result,
                                              &frm, &ax, &ay, &az, &imbalance, defects, &fault, &bits);
        benchmark::DoNotOptimize(frm);
    }
}

// Arguments: CONFIG, threads (0: every core).
BENCHMARK(packet)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({0x100, 1})
    ->Args({0x100, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
