// One packet of each vibration module type through its entry, on one thread
// and on every core, with the zoom-DFT grids summed directly (zoom_method 1)
// and by the chirp-z transform (zoom_method 2), and with every transform by
// the mixed-radix transform (zoom_method 3). For types 7 and 5 the
// packet's cos/sin pairs are counted and the same number of pairs is timed
// in a bare loop: the floor under the fixed operation order, where every
// phase of every zoom-DFT value is computed on its own. The time a packet
// spends in its zoom-DFT grids and in its transforms is measured through
// linker wrappers of those routines.
//
// Run (the build directory's own build type, RelWithDebInfo by default;
// benchmarks on, see bench/README.md):
//     bash bench/vibration_packets.sh            every type, repetitions interleaved
//     bash bench/vibration_packets.sh --load 8   beside 8 CPU-bound processes
#include <benchmark/benchmark.h>
#include <omp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "numeric/common.h"
#include "omp_threads.h"
#include "src/modules/output_bits/noise.h"
#include "src/modules/vibro_common/axis_entries.h"
#include "src/modules/vibro_common/zt410_entries.h"
#include "support/npy_record.h"

#ifndef BEARING_RECORDS_DIR
#error "BEARING_RECORDS_DIR names the folder of the bearing records"
#endif

// The bench links with --wrap=sincos: every sincos call of the library (the
// compiler turns a cos and a sin of one phase into one) and of the bare loop
// below comes through here and is counted on its thread.
extern "C" void __real_sincos(double x, double* s, double* c);

namespace {
thread_local std::uint64_t sincos_calls = 0;
}

extern "C" void __wrap_sincos(double x, double* s, double* c) {
    ++sincos_calls;
    __real_sincos(x, s, c);
}

// The zoom-DFT routines (the general grid, the chirp-z transform, the
// sideband search with its combined scan) and the public transforms are
// wrapped alike: the time of each outermost call of either kind is added up
// over every thread, a call inside another of its kind (the transforms of
// a chirp-z grid inside its zoom-DFT call) counted once.
namespace {
std::atomic<std::int64_t> zoom_nanoseconds{0};
std::atomic<std::int64_t> transform_nanoseconds{0};
thread_local int zoom_depth = 0;
thread_local int transform_depth = 0;

template <typename Call>
void timed(std::atomic<std::int64_t>& total, int& depth, Call call) {
    if (depth++ > 0) {
        call();
        --depth;
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    call();
    total += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    --depth;
}
}  // namespace

using ComplexRow = coder::array<creal_T, 2>;
using RealRow = coder::array<double, 2>;
using ComplexColumn = coder::array<creal_T, 1>;
using RealColumn = coder::array<double, 1>;
using numeric::TransformContext;

// Each wrapped routine: its __real_ and __wrap_ symbols under its mangled
// name (bench/CMakeLists.txt names the same list to the linker).
#define WRAPPED(kind, symbol, params, args)                                     \
    extern "C" void __real_##symbol params;                                     \
    extern "C" void __wrap_##symbol params {                                    \
        timed(kind##_nanoseconds, kind##_depth, [&] { __real_##symbol args; }); \
    }

WRAPPED(zoom, _ZN7numeric5coder7cor_forERKN5coder5arrayI7creal_TLi2EEEdddddRS4_RKNS_16TransformContextE,
        (const ComplexRow& x, double dt, double f1, double step, double f2, double N, ComplexRow& S,
         const TransformContext& m),
        (x, dt, f1, step, f2, N, S, m))
WRAPPED(zoom, _ZN7numeric5coder7cor_forERKN5coder5arrayIdLi2EEEdddddRNS2_I7creal_TLi2EEERKNS_16TransformContextE,
        (const RealRow& x, double dt, double f1, double step, double f2, double N, ComplexRow& S,
         const TransformContext& m),
        (x, dt, f1, step, f2, N, S, m))
WRAPPED(zoom, _ZN7numeric5coder18cor_left_and_rightERKN5coder5arrayI7creal_TLi2EEEdddddddPdS7_RKNS_16TransformContextE,
        (const ComplexRow& x, double Freal, double p, double L1, double L2, double R1, double R2, double N,
         double* slip, double* Frm, const TransformContext& m),
        (x, Freal, p, L1, L2, R1, R2, N, slip, Frm, m))
WRAPPED(transform, _ZN7numeric5coder3fftERKN5coder5arrayIdLi1EEERNS2_I7creal_TLi1EEE,
        (const RealColumn& x, ComplexColumn& y), (x, y))
WRAPPED(transform, _ZN7numeric5coder3fftERKN5coder5arrayIdLi1EEEdRNS2_I7creal_TLi1EEE,
        (const RealColumn& x, double n, ComplexColumn& y), (x, n, y))
WRAPPED(transform, _ZN7numeric5coder7fft_rowERKN5coder5arrayIdLi2EEEdRNS2_I7creal_TLi2EEE,
        (const RealRow& x, double n, ComplexRow& y), (x, n, y))
WRAPPED(transform, _ZN7numeric5coder11fft_columnsERKN5coder5arrayIdLi2EEEdRNS2_I7creal_TLi2EEE,
        (const RealRow& x, double n, ComplexRow& y), (x, n, y))
WRAPPED(transform, _ZN7numeric5coder4ifftERKN5coder5arrayI7creal_TLi1EEERS4_,
        (const ComplexColumn& x, ComplexColumn& y), (x, y))
WRAPPED(transform, _ZN7numeric5coder7hilbertERKN5coder5arrayIdLi2EEERNS2_I7creal_TLi2EEE,
        (const RealRow& x, ComplexRow& y), (x, y))
WRAPPED(transform, _ZN7numeric5coder17HilbertColumnwiseERKN5coder5arrayIdLi1EEERNS2_I7creal_TLi1EEE,
        (const RealColumn& x, ComplexColumn& y), (x, y))
WRAPPED(transform, _ZN7numeric5coder15mixed_radix_fftERKN5coder5arrayIdLi1EEERNS2_I7creal_TLi1EEE,
        (const RealColumn& x, ComplexColumn& y), (x, y))
WRAPPED(transform, _ZN7numeric5coder15mixed_radix_fftERKN5coder5arrayIdLi1EEEdRNS2_I7creal_TLi1EEE,
        (const RealColumn& x, double n, ComplexColumn& y), (x, n, y))
WRAPPED(transform, _ZN7numeric5coder16mixed_radix_ifftERKN5coder5arrayI7creal_TLi1EEERS4_,
        (const ComplexColumn& x, ComplexColumn& y), (x, y))
WRAPPED(transform, _ZN7numeric5coder19mixed_radix_hilbertERKN5coder5arrayIdLi1EEERNS2_I7creal_TLi1EEE,
        (const RealColumn& x, ComplexColumn& y), (x, y))

namespace {

using vibro_test::entry;
using vibro_test::zt410;

constexpr double kRotor = 24.5;  // Hz: 2 % slip of a 50 Hz supply, two pole pairs

// An axis of n samples at fs: the rotor line of 0.1 g, 2x and 3x lines of 5
// and 2 mm/s, an outer-race line (3.2 f) of 0.05 g, a 600 Hz carrier
// modulated at the outer-race frequency and Gaussian noise of 0.005 g.
std::vector<double> axis(double fs, int n, std::uint64_t seed) {
    using vibro_test::acceleration_for;
    const double f = kRotor;
    const auto a = vibro_test::acceleration(
        fs, n,
        {{f, 0.1}, {2 * f, acceleration_for(5, 2 * f, fs)}, {3 * f, acceleration_for(2, 3 * f, fs)}, {3.2 * f, 0.05}},
        {{600, 0.05, 0.5, 3.2 * f}});
    return output_bits::noise(seed).added_to(a, 0.005);
}

std::vector<std::vector<double>> axes(double fs, int n, int count) {
    std::vector<std::vector<double>> g;
    for (int k = 0; k < count; ++k) g.push_back(axis(fs, n, static_cast<std::uint64_t>(k + 1)));
    return g;
}

// A packet of one module type: a call of its entry with every argument set.
struct packet {
    int type;
    const char* what;
    double rate;  // Hz of the axes
    int samples;  // per axis
    bool floor;   // counted and timed against the bare loop
    entry axis_entry;
    bool zt410_entry;
    zt410 zt410_model;
    std::uint32_t config;
    double bearing_method = 0;  // the module settings; 0: none
    double rotor_search = 0;
    // A real recording (tests/data/bearing_records) on every axis in place
    // of the synthetic ones, with its motor's pole pairs and a running-level
    // gate below its level.
    const char* record = nullptr;
    double p = 2;
    double level_gate = 0;
};

const packet kPackets[] = {
    {7, "zt430_3, 3 x 16,000 at 3,200 Hz, converter-fed", 3200, 16000, true, entry::zt430_3, false, {}, 0x100},
    {5, "zt430_4, 3 x 16,000 at 2,560 Hz, mains-fed", 2560, 16000, true, entry::zt430_4, false, {}, 0},
    {6, "zt430_2, 2 x 16,000 at 2,560 Hz, mains-fed", 2560, 16000, false, entry::zt430_2, false, {}, 0},
    {12, "zt430_2_single, 1 x 16,000 at 2,560 Hz, mains-fed", 2560, 16000, false, entry::zt430_2_single, false, {}, 0},
    {101, "kw870_4, 3 x 16,000 at 2,560 Hz, mains-fed", 2560, 16000, false, entry::kw870_4, false, {}, 0},
    {102, "kw870_2, 1 x 16,000 at 2,560 Hz, mains-fed", 2560, 16000, false, entry::kw870_2, false, {}, 0},
    {1, "zt410_2, 3 x 8,000 at 2,000 Hz, magnet 5,000 at 500 Hz", 2000, 8000, false, {}, true, zt410::model_2, 0},
    {10, "zt410_3, 3 x 16,000 at 3,200 Hz, magnet 5,000 at 500 Hz", 3200, 16000, false, {}, true, zt410::model_3, 0},
    // The same packets with the settings: the prewhitened envelope, and
    // the converter-fed search by the shaft's family.
    {12, "zt430_2_single as above, bearing_method 3", 2560, 16000, false, entry::zt430_2_single, false, {}, 0, 3},
    {5, "zt430_4 as above, bearing_method 3", 2560, 16000, false, entry::zt430_4, false, {}, 0, 3},
    {7, "zt430_3 as above, rotor_search 1", 3200, 16000, false, entry::zt430_3, false, {}, 0x100, 0, 1},
    // A real one-axis packet of 5.12 s: the outer-race record of the MFS
    // rig (a converter-fed motor of one pole pair at 20 Hz).
    {12,
     "zt430_2_single, 1 x 131,072 at 25,600 Hz, MFS record, converter-fed",
     25600,
     131072,
     false,
     entry::zt430_2_single,
     false,
     {},
     0x100,
     0,
     0,
     "mfs_OR5_1200",
     1,
     0.01},
    // The real packets of the two rigs with the prewhitened envelope and the
    // search by the shaft's family: the MFS record beside the MFPT rig's
    // outer-race record of 3 s (73,242 samples, a length whose largest prime
    // factor is 313), per sample the costlier on radix-2 and Bluestein
    // transforms.
    {12,
     "zt430_2_single, 1 x 131,072 at 25,600 Hz, MFS record, bearing_method 3, rotor_search 1",
     25600,
     131072,
     false,
     entry::zt430_2_single,
     false,
     {},
     0x100,
     3,
     1,
     "mfs_OR5_1200",
     1,
     0.01},
    {12,
     "zt430_2_single, 1 x 73,242 at 24,414 Hz, MFPT record, bearing_method 3, rotor_search 1",
     24414,
     73242,
     false,
     entry::zt430_2_single,
     false,
     {},
     0x100,
     3,
     1,
     "mfpt_OR_vload_6",
     1,
     0.01},
};

constexpr double kZoomMethods[] = {1, 2, 3};
// Each repetition of a packet runs it for at least this long, so that a
// packet of a few tens of milliseconds is timed over many runs.
constexpr double kMinSeconds = 2.0;

std::vector<std::vector<double>> axes_of(const packet& p, int count) {
    if (p.record == nullptr) return axes(p.rate, p.samples, count);
    std::vector<double> g = npy_float32_record(std::string(BEARING_RECORDS_DIR) + "/" + p.record + ".npy");
    g.resize(static_cast<std::size_t>(p.samples));
    return std::vector<std::vector<double>>(static_cast<std::size_t>(count), g);
}

// Runs the packet's entry once; returns its rotor frequency so that the
// call cannot be dropped.
class packet_call {
public:
    packet_call(const packet& p, double zoom_method) : p_(p) {
        if (p.zt410_entry) {
            zt410_ = vibro_test::zt410_call_of(p.zt410_model, axes_of(p, 3), vibro_test::motor_magnet(), p.config);
            zt410_.fv = p.rate;
            zt410_.settings.zoom_method = zoom_method;
        } else {
            axis_ = vibro_test::call_of(p.axis_entry, axes_of(p, vibro_test::axes_of(p.axis_entry)), p.rate, p.config);
            axis_.settings.bearing_method = p.bearing_method;
            axis_.settings.rotor_search = p.rotor_search;
            axis_.p = p.p;
            axis_.settings.level_gate = p.level_gate;
            axis_.settings.zoom_method = zoom_method;
        }
    }

    double run() {
        if (!p_.zt410_entry) return vibro_test::run(p_.axis_entry, axis_).frm;
        // The zt410 entries set NaN samples to 0 in place; these rows have
        // none, so every run reads the same packet.
        return vibro_test::run(p_.zt410_model, zt410_).FRM;
    }

private:
    const packet& p_;
    vibro_test::axis_call axis_;
    vibro_test::zt410_call zt410_;
};

int all_threads() { return omp_get_num_procs(); }

void run_packet(benchmark::State& state, const packet* p, double zoom_method, int threads) {
    packet_call call(*p, zoom_method);
    const OmpThreads running_on(threads);
    // The FFT plans and chirp kernels are made before the timing starts, as
    // a service that has run a while holds them: the process keeps them for
    // every thread, but each thread keeps its own work memory, and the grids
    // of a packet land on any thread of the team, so with the chirp-z
    // transform a few packets pass before every thread holds what this one
    // needs. The rotor frequency shows that the packet was evaluated in full.
    const double frm = call.run();
    for (int k = 1; zoom_method >= 2 && k < 2 * threads; ++k) call.run();
    const std::int64_t zoom_before = zoom_nanoseconds;
    const std::int64_t transforms_before = transform_nanoseconds;
    for (auto _ : state) benchmark::DoNotOptimize(call.run());
    const double iterations = static_cast<double>(state.iterations());
    state.counters["threads"] = threads;
    state.counters["FRM"] = frm;
    // Milliseconds per packet, over every thread.
    state.counters["zoom_ms"] = static_cast<double>(zoom_nanoseconds - zoom_before) * 1e-6 / iterations;
    state.counters["fft_ms"] = static_cast<double>(transform_nanoseconds - transforms_before) * 1e-6 / iterations;
}

// The pairs one packet evaluates, counted on one thread.
std::uint64_t pairs_of(const packet& p) {
    packet_call call(p, 1);
    const OmpThreads running_on(1);
    call.run();
    const std::uint64_t before = sincos_calls;
    call.run();
    return sincos_calls - before;
}

// The same number of pairs as one cos and one sin per phase, nothing else
// but their sum, so that none is dropped: rows of the packet's record
// length, row i at the grid frequency 20 + 0.01 i Hz, the phases formed as
// the zoom DFT forms them. (A single line commensurate with the rate would
// repeat a few phases, which the processor predicts better than the
// packet's.)
void run_floor(benchmark::State& state, const packet* p) {
    const std::uint64_t pairs = pairs_of(*p);
    const double dt = 1.0 / p->rate;
    const auto n = static_cast<std::uint64_t>(p->samples);
    for (auto _ : state) {
        double sum = 0.0;
        std::uint64_t done = 0;
        for (std::uint64_t row = 0; done < pairs; ++row) {
            const double w = 6.283185307179586 * (static_cast<double>(row) * 0.01 + 20.0);
            const std::uint64_t length = pairs - done < n ? pairs - done : n;
            for (std::uint64_t k = 0; k < length; ++k) {
                const double phase = static_cast<double>(k + 1) * w * dt;
                sum += std::cos(phase) + std::sin(phase);
            }
            done += length;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}

std::string packet_name(const packet& p) {
    std::string name = "type " + std::to_string(p.type);
    if (p.bearing_method != 0) name += " bearing_method " + std::to_string(static_cast<int>(p.bearing_method));
    if (p.rotor_search != 0) name += " rotor_search " + std::to_string(static_cast<int>(p.rotor_search));
    if (p.record != nullptr) name += std::string(" ") + p.record;
    return name;
}

std::string name_of(const packet& p, double zoom_method, const char* threads) {
    return packet_name(p) + "/zoom_method " + std::to_string(static_cast<int>(zoom_method)) + "/" + threads;
}

std::string floor_name(const packet& p) { return packet_name(p) + "/floor"; }

// Keeps the fastest repetition of each benchmark (its real and processor
// time per iteration and its counters), for the summary: on a machine that
// other work shares, the fastest run is the one least disturbed.
class summary_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const double seconds = r.GetAdjustedRealTime() * 1e-3;  // ms to s
            const auto kept = fastest_.find(r.run_name.function_name);
            if (kept != fastest_.end() && kept->second.seconds <= seconds) continue;
            fastest_[r.run_name.function_name] = {seconds, counter(r, "zoom_ms") * 1e-3, counter(r, "fft_ms") * 1e-3};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        std::printf("\nload average at the end: %.2f %.2f %.2f; the fastest repetition of each; zoom_method 1: the\n"
                    "direct sums, 2: the chirp-z transform; zoom and FFT: their share of the one-thread time\n",
                    load[0], load[1], load[2]);
        std::printf("%-5s %-70s %9s %9s %7s %9s %9s %7s %7s %12s %6s %6s %7s\n", "type", "packet", "1 thr. 1",
                    "1 thr. 2", "1: 1/2", "all 1", "all 2", "all 1/2", "2: 1/all", "zoom 1 -> 2", "FFT 2", "x FFT",
                    "floor");
        for (const packet& p : kPackets) {
            const Kept d1 = kept(name_of(p, 1, "threads:1"));
            const Kept z1 = kept(name_of(p, 2, "threads:1"));
            const Kept dn = kept(name_of(p, 1, "threads:all"));
            const Kept zn = kept(name_of(p, 2, "threads:all"));
            if (std::isnan(d1.seconds) && std::isnan(z1.seconds) && std::isnan(dn.seconds) && std::isnan(zn.seconds)) {
                continue;
            }
            std::printf("%-5d %-70s %8.3fs %8.3fs %6.1fx %8.3fs %8.3fs %6.1fx %7.2fx %5.1f%% %5.1f%% %5.1f%% %6.1fx",
                        p.type, p.what, d1.seconds, z1.seconds, d1.seconds / z1.seconds, dn.seconds, zn.seconds,
                        dn.seconds / zn.seconds, z1.seconds / zn.seconds, 100.0 * d1.zoom / d1.seconds,
                        100.0 * z1.zoom / z1.seconds, 100.0 * z1.fft / z1.seconds, z1.seconds / z1.fft);
            const Kept floor = kept(floor_name(p));
            if (!std::isnan(floor.seconds)) std::printf(" %6.2fx", d1.seconds / floor.seconds);
            std::printf("\n");
        }
        std::printf(
            "\nzoom_method 3: the chirp-z grids and every transform by the mixed-radix transform; time per\n"
            "sample on one thread; FFT 3: the share of the transforms, x FFT: the packet over its transforms\n");
        std::printf("%-5s %-70s %9s %9s %7s %9s %9s %9s %6s %6s\n", "type", "packet", "1 thr. 3", "all 3", "2/3",
                    "us/smp 2", "us/smp 3", "2: 1/all", "FFT 3", "x FFT");
        for (const packet& p : kPackets) {
            const Kept z1 = kept(name_of(p, 2, "threads:1"));
            const Kept m1 = kept(name_of(p, 3, "threads:1"));
            const Kept mn = kept(name_of(p, 3, "threads:all"));
            if (std::isnan(m1.seconds) && std::isnan(mn.seconds)) continue;
            const double samples = static_cast<double>(p.samples);
            std::printf("%-5d %-70s %8.3fs %8.3fs %6.2fx %9.2f %9.2f %8.2fx %5.1f%% %5.2fx\n", p.type, p.what,
                        m1.seconds, mn.seconds, z1.seconds / m1.seconds, 1e6 * z1.seconds / samples,
                        1e6 * m1.seconds / samples, m1.seconds / mn.seconds, 100.0 * m1.fft / m1.seconds,
                        m1.seconds / m1.fft);
        }
    }

private:
    struct Kept {
        double seconds;
        double zoom;  // s per packet in the zoom-DFT routines
        double fft;   // s per packet in the transforms
    };

    static double counter(const Run& r, const char* name) {
        const auto it = r.counters.find(name);
        return it == r.counters.end() ? std::nan("") : static_cast<double>(it->second);
    }

    Kept kept(const std::string& name) const {
        const auto it = fastest_.find(name);
        const double nan = std::nan("");
        return it == fastest_.end() ? Kept{nan, nan, nan} : it->second;
    }

    std::map<std::string, Kept> fastest_;
};

// `count` processes that keep one core busy each until they are stopped.
std::vector<pid_t> start_load(int count) {
    std::vector<pid_t> pids;
    for (int k = 0; k < count; ++k) {
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            volatile std::uint64_t spin = 0;
            for (;;) spin = spin + 1;
        }
        if (pid > 0) pids.push_back(pid);
    }
    return pids;
}

void stop_load(const std::vector<pid_t>& pids) {
    for (const pid_t pid : pids) kill(pid, SIGKILL);
    for (const pid_t pid : pids) waitpid(pid, nullptr, 0);
}

// Takes "--load N" (or "--load=N") out of the arguments.
int load_argument(int& argc, char** argv) {
    int load = 0;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) {
            load = std::atoi(argv[++i]);
        } else if (std::strncmp(argv[i], "--load=", 7) == 0) {
            load = std::atoi(argv[i] + 7);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return load;
}

}  // namespace

int main(int argc, char** argv) {
    const int load = load_argument(argc, argv);
    for (const packet& p : kPackets) {
        for (const double zoom_method : kZoomMethods) {
            benchmark::RegisterBenchmark(name_of(p, zoom_method, "threads:1").c_str(), run_packet, &p, zoom_method, 1)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(kMinSeconds)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
            benchmark::RegisterBenchmark(name_of(p, zoom_method, "threads:all").c_str(), run_packet, &p, zoom_method,
                                         all_threads())
                ->Unit(benchmark::kMillisecond)
                ->MinTime(kMinSeconds)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
        }
        if (p.floor) {
            benchmark::RegisterBenchmark(floor_name(p).c_str(), run_floor, &p)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const char* policy = std::getenv("OMP_WAIT_POLICY");
    benchmark::AddCustomContext("OMP_WAIT_POLICY", policy != nullptr ? policy : "(not set)");
    benchmark::AddCustomContext("CPU-bound processes beside it", std::to_string(load));
    const std::vector<pid_t> busy = start_load(load);
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    stop_load(busy);
    benchmark::Shutdown();
    return 0;
}
