// Timing of the forward transform and the analytic signal. Where FFTW is
// installed, the same inputs are transformed by FFTW too (an estimated plan,
// made inside the timed loop: the library makes a length's tables on its
// first call and keeps them per thread, which the repeated calls of the loop
// reuse) and the ratio library/FFTW is printed for every size. With
// --benchmark_repetitions=N the ratio is taken of the medians.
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

const int kSizes[] = {2000, 2048, 16000, 16384, 65536};

coder::array<double, 1> signal(int n) {
    coder::array<double, 1> x;
    x.set_size(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(0.37 * i) + 0.5 * std::cos(1.91 * i + 0.2);
    return x;
}

void library_fft(benchmark::State& state) {
    const coder::array<double, 1> x = signal(static_cast<int>(state.range(0)));
    coder::array<creal_T, 1> y;
    for (auto _ : state) {
        numeric::coder::fft(x, y);
        benchmark::DoNotOptimize(y.data());
    }
}

void library_hilbert(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const coder::array<double, 1> samples = signal(n);
    coder::array<double, 2> x;
    x.set_size(1, n);
    for (int i = 0; i < n; ++i) x[i] = samples[i];
    coder::array<creal_T, 2> y;
    for (auto _ : state) {
        numeric::coder::hilbert(x, y);
        benchmark::DoNotOptimize(y.data());
    }
}

#ifdef HAVE_FFTW3
void fftw_fft(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const coder::array<double, 1> x = signal(n);
    std::vector<double> in(x.begin(), x.end());
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    for (auto _ : state) {
        fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out, FFTW_ESTIMATE);
        fftw_execute(plan);
        fftw_destroy_plan(plan);
        benchmark::DoNotOptimize(out);
    }
    fftw_free(out);
}

// Forward real transform, bins 1 ... ceil(N/2) - 1 doubled and the negative
// ones cleared, inverse complex transform scaled by 1/N.
void fftw_hilbert(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const coder::array<double, 1> x = signal(n);
    std::vector<double> in(x.begin(), x.end());
    fftw_complex* spectrum = fftw_alloc_complex(n);
    fftw_complex* out = fftw_alloc_complex(n);
    for (auto _ : state) {
        fftw_plan forward = fftw_plan_dft_r2c_1d(n, in.data(), spectrum, FFTW_ESTIMATE);
        fftw_plan inverse = fftw_plan_dft_1d(n, spectrum, out, FFTW_BACKWARD, FFTW_ESTIMATE);
        fftw_execute(forward);
        const int h = n / 2;
        for (int k = 1; k <= (n % 2 == 0 ? h - 1 : h); ++k) {
            spectrum[k][0] *= 2.0;
            spectrum[k][1] *= 2.0;
        }
        for (int k = h + 1; k < n; ++k) spectrum[k][0] = spectrum[k][1] = 0.0;
        fftw_execute(inverse);
        const double scale = 1.0 / n;
        for (int k = 0; k < n; ++k) {
            out[k][0] *= scale;
            out[k][1] *= scale;
        }
        fftw_destroy_plan(forward);
        fftw_destroy_plan(inverse);
        benchmark::DoNotOptimize(out);
    }
    fftw_free(spectrum);
    fftw_free(out);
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
#ifdef HAVE_FFTW3
        benchmark::RegisterBenchmark("fft/fftw", fftw_fft)->Arg(n);
        benchmark::RegisterBenchmark("hilbert/fftw", fftw_hilbert)->Arg(n);
#endif
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    register_all();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
#ifdef HAVE_FFTW3
    std::printf("\nlibrary time / FFTW time (estimate plan, planning included)\n");
    for (const char* routine : {"fft", "hilbert"}) {
        for (int n : kSizes) {
            char ours_name[64];
            char theirs_name[64];
            std::snprintf(ours_name, sizeof ours_name, "%s/library/%d", routine, n);
            std::snprintf(theirs_name, sizeof theirs_name, "%s/fftw/%d", routine, n);
            const double ours = reporter.time(ours_name);
            const double theirs = reporter.time(theirs_name);
            if (ours > 0.0 && theirs > 0.0) std::printf("%-8s N = %6d: %.2f\n", routine, n, ours / theirs);
        }
    }
#endif
    benchmark::Shutdown();
    return 0;
}
