// Timing of the forward transform and the analytic signal, by the default
// routines and by the mixed-radix ones (mixed_radix_fft, mixed_radix_hilbert),
// at the record lengths of the packets (2,000 and 16,000 samples, 73,242 of
// a resampled 3-s record at 24,414 Hz, 256,000), the 16-fold padded spectrum
// of the 73,242 samples (1,171,872 points) and powers of two. Where FFTW is
// installed, the same inputs are transformed by FFTW too, in buffers from
// fftw_alloc_real and fftw_alloc_complex (aligned as FFTW's vector code
// needs them), two ways:
//  - one-shot: an estimate plan made, executed and destroyed inside the timed
//    loop, what a single call costs (the library makes a length's tables on
//    a first call before the loop and keeps them for the process, which the
//    calls of the loop reuse);
//  - reused: an FFTW_MEASURE plan made once, outside the timed loop.
// Both ratios library/FFTW are printed for every size. With
// --benchmark_repetitions=N they are taken of the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#ifdef HAVE_FFTW3
#include <fftw3.h>
#endif

#include "numeric/numeric.h"

namespace {

const int kSizes[] = {2000, 16000, 73242, 256000, 1171872, 2048, 16384, 65536};

double sample(int i) { return std::sin(0.37 * i) + 0.5 * std::cos(1.91 * i + 0.2); }

void library_fft(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    coder::array<double, 1> x;
    x.set_size(n);
    for (int i = 0; i < n; ++i) x[i] = sample(i);
    coder::array<creal_T, 1> y;
    // The plans of the length are made by a first call, outside the loop.
    numeric::coder::fft(x, y);
    for (auto _ : state) {
        numeric::coder::fft(x, y);
        benchmark::DoNotOptimize(y.data());
    }
}

void mixed_radix_fft(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    coder::array<double, 1> x;
    x.set_size(n);
    for (int i = 0; i < n; ++i) x[i] = sample(i);
    coder::array<creal_T, 1> y;
    // The plans of the length are made by a first call, outside the loop.
    numeric::coder::mixed_radix_fft(x, y);
    for (auto _ : state) {
        numeric::coder::mixed_radix_fft(x, y);
        benchmark::DoNotOptimize(y.data());
    }
}

void mixed_radix_hilbert(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    coder::array<double, 1> x;
    x.set_size(n);
    for (int i = 0; i < n; ++i) x[i] = sample(i);
    coder::array<creal_T, 1> y;
    // The plans of the length are made by a first call, outside the loop.
    numeric::coder::mixed_radix_hilbert(x, y);
    for (auto _ : state) {
        numeric::coder::mixed_radix_hilbert(x, y);
        benchmark::DoNotOptimize(y.data());
    }
}

void library_hilbert(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    coder::array<double, 2> x;
    x.set_size(1, n);
    for (int i = 0; i < n; ++i) x[i] = sample(i);
    coder::array<creal_T, 2> y;
    // The plans of the length are made by a first call, outside the loop.
    numeric::coder::hilbert(x, y);
    for (auto _ : state) {
        numeric::coder::hilbert(x, y);
        benchmark::DoNotOptimize(y.data());
    }
}

#ifdef HAVE_FFTW3
// FFTW's buffers of one transform, freed on leaving the benchmark.
struct FftwBuffers {
    explicit FftwBuffers(int n)
        : in(fftw_alloc_real(static_cast<std::size_t>(n))),
          spectrum(fftw_alloc_complex(static_cast<std::size_t>(n))),
          out(fftw_alloc_complex(static_cast<std::size_t>(n))) {}
    ~FftwBuffers() {
        fftw_free(in);
        fftw_free(spectrum);
        fftw_free(out);
    }
    FftwBuffers(const FftwBuffers&) = delete;
    FftwBuffers& operator=(const FftwBuffers&) = delete;
    // Planning with FFTW_MEASURE overwrites the buffers: fill them after it.
    void fill(int n) {
        for (int i = 0; i < n; ++i) in[i] = sample(i);
    }
    double* in;
    fftw_complex* spectrum;
    fftw_complex* out;
};

// The forward and inverse plans of an analytic signal.
struct HilbertPlans {
    fftw_plan forward;
    fftw_plan inverse;
};

HilbertPlans hilbert_plans(int n, FftwBuffers& b, unsigned flags) {
    return {fftw_plan_dft_r2c_1d(n, b.in, b.spectrum, flags),
            fftw_plan_dft_1d(n, b.spectrum, b.out, FFTW_BACKWARD, flags)};
}

// Forward real transform, bins 1 ... ceil(N/2) - 1 doubled and the negative
// ones cleared, inverse complex transform scaled by 1/N.
void run_hilbert(int n, const HilbertPlans& plans, FftwBuffers& b) {
    fftw_execute(plans.forward);
    const int h = n / 2;
    for (int k = 1; k <= (n % 2 == 0 ? h - 1 : h); ++k) {
        b.spectrum[k][0] *= 2.0;
        b.spectrum[k][1] *= 2.0;
    }
    for (int k = h + 1; k < n; ++k) b.spectrum[k][0] = b.spectrum[k][1] = 0.0;
    fftw_execute(plans.inverse);
    const double scale = 1.0 / n;
    for (int k = 0; k < n; ++k) {
        b.out[k][0] *= scale;
        b.out[k][1] *= scale;
    }
}

void fftw_fft_one_shot(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FftwBuffers b(n);
    b.fill(n);
    // No wisdom of the measured plans of other runs helps the estimate.
    fftw_forget_wisdom();
    for (auto _ : state) {
        fftw_plan plan = fftw_plan_dft_r2c_1d(n, b.in, b.spectrum, FFTW_ESTIMATE);
        fftw_execute(plan);
        fftw_destroy_plan(plan);
        benchmark::DoNotOptimize(b.spectrum);
    }
}

void fftw_fft_reused(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FftwBuffers b(n);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, b.in, b.spectrum, FFTW_MEASURE);
    b.fill(n);
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(b.spectrum);
    }
    fftw_destroy_plan(plan);
}

void fftw_hilbert_one_shot(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FftwBuffers b(n);
    b.fill(n);
    fftw_forget_wisdom();
    for (auto _ : state) {
        const HilbertPlans plans = hilbert_plans(n, b, FFTW_ESTIMATE);
        run_hilbert(n, plans, b);
        fftw_destroy_plan(plans.forward);
        fftw_destroy_plan(plans.inverse);
        benchmark::DoNotOptimize(b.out);
    }
}

void fftw_hilbert_reused(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FftwBuffers b(n);
    const HilbertPlans plans = hilbert_plans(n, b, FFTW_MEASURE);
    b.fill(n);
    for (auto _ : state) {
        run_hilbert(n, plans, b);
        benchmark::DoNotOptimize(b.out);
    }
    fftw_destroy_plan(plans.forward);
    fftw_destroy_plan(plans.inverse);
}
#endif

// Console output as usual, and every run's time per iteration kept by name.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    // The median of the repetitions where there are several, else the run.
    double time(const std::string& name) const {
        auto it = times_.find(name + "_median");
        if (it == times_.end()) it = times_.find(name);
        return it == times_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> times_;
};

void register_all() {
    for (int n : kSizes) {
        benchmark::RegisterBenchmark("fft/library", library_fft)->Arg(n);
        benchmark::RegisterBenchmark("hilbert/library", library_hilbert)->Arg(n);
        benchmark::RegisterBenchmark("fft/mixed_radix", mixed_radix_fft)->Arg(n);
        benchmark::RegisterBenchmark("hilbert/mixed_radix", mixed_radix_hilbert)->Arg(n);
#ifdef HAVE_FFTW3
        benchmark::RegisterBenchmark("fft/fftw_one_shot", fftw_fft_one_shot)->Arg(n);
        benchmark::RegisterBenchmark("fft/fftw_reused", fftw_fft_reused)->Arg(n);
        benchmark::RegisterBenchmark("hilbert/fftw_one_shot", fftw_hilbert_one_shot)->Arg(n);
        benchmark::RegisterBenchmark("hilbert/fftw_reused", fftw_hilbert_reused)->Arg(n);
#endif
    }
}

#ifdef HAVE_FFTW3
void print_ratios(const RecordingReporter& reporter) {
    std::printf("\nlibrary time / FFTW time\n");
    std::printf("%-8s %-11s %7s  %9s  %7s\n", "routine", "transform", "N", "one-shot", "reused");
    for (const char* routine : {"fft", "hilbert"}) {
        for (const char* ours_name : {"library", "mixed_radix"}) {
            for (int n : kSizes) {
                const auto time = [&](const char* who) {
                    return reporter.time(std::string(routine) + "/" + who + "/" + std::to_string(n));
                };
                const double ours = time(ours_name);
                const double oneShot = time("fftw_one_shot");
                const double reused = time("fftw_reused");
                if (ours > 0.0 && oneShot > 0.0 && reused > 0.0) {
                    std::printf("%-8s %-11s %7d  %9.2f  %7.2f\n", routine, ours_name, n, ours / oneShot, ours / reused);
                }
            }
        }
    }
}
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
#ifdef HAVE_FFTW3
    // FFTW_MEASURE of a length with a large prime factor (1,171,872 has 313)
    // searched for over ten minutes on a loaded machine: each search is cut
    // after a minute, keeping the best plan found by then.
    fftw_set_timelimit(60.0);
#endif
    register_all();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
#ifdef HAVE_FFTW3
    print_ratios(reporter);
#endif
    benchmark::Shutdown();
    return 0;
}
