// One packet of each vibration module type through its entry, on one thread
// and on every core. For types 7 and 5 the packet's cos/sin pairs are
// counted and the same number of pairs is timed in a bare loop: the floor
// under the fixed operation order, where every phase of every zoom-DFT value
// is computed on its own.
//
// Run (the build directory's own build type, RelWithDebInfo by default;
// benchmarks on, see bench/README.md):
//     bash bench/vibration_packets.sh            idle machine, every type
//     bash bench/vibration_packets.sh --load 8   beside 8 CPU-bound processes
#include <benchmark/benchmark.h>
#include <omp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "omp_threads.h"
#include "src/modules/output_bits/noise.h"
#include "src/modules/vibro_common/axis_entries.h"
#include "src/modules/vibro_common/zt410_entries.h"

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
};

// Runs the packet's entry once; returns its rotor frequency so that the
// call cannot be dropped.
class packet_call {
public:
    explicit packet_call(const packet& p) : p_(p) {
        if (p.zt410_entry) {
            zt410_ = vibro_test::zt410_call_of(p.zt410_model, axes(p.rate, p.samples, 3), vibro_test::motor_magnet(),
                                               p.config);
            zt410_.fv = p.rate;
        } else {
            axis_ = vibro_test::call_of(p.axis_entry, axes(p.rate, p.samples, vibro_test::axes_of(p.axis_entry)),
                                        p.rate, p.config);
            axis_.bearing_method = p.bearing_method;
            axis_.rotor_search = p.rotor_search;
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

void run_packet(benchmark::State& state, const packet* p, int threads) {
    packet_call call(*p);
    const OmpThreads running_on(threads);
    // The threads' FFT plans are made before the timing starts; the rotor
    // frequency shows that the packet was evaluated in full.
    const double frm = call.run();
    for (auto _ : state) benchmark::DoNotOptimize(call.run());
    state.counters["threads"] = threads;
    state.counters["FRM"] = frm;
}

// The pairs one packet evaluates, counted on one thread.
std::uint64_t pairs_of(const packet& p) {
    packet_call call(p);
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

std::string name_of(const packet& p, const char* what) {
    std::string name = "type " + std::to_string(p.type);
    if (p.bearing_method != 0) name += " bearing_method " + std::to_string(static_cast<int>(p.bearing_method));
    if (p.rotor_search != 0) name += " rotor_search " + std::to_string(static_cast<int>(p.rotor_search));
    return name + "/" + what;
}

// Keeps the fastest real time per iteration of each benchmark over its
// repetitions, for the summary: on a machine that other work shares, the
// fastest run is the one least disturbed.
class summary_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            const std::string& name = r.run_name.function_name;
            keep_fastest(seconds_, name, r.GetAdjustedRealTime() * 1e-3);  // ms to s
            keep_fastest(cpu_seconds_, name, r.GetAdjustedCPUTime() * 1e-3);
            if (r.counters.count("pairs") != 0) pairs_[name] = r.counters.at("pairs");
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        std::printf("\nload average at the end: %.2f %.2f %.2f; the fastest repetition of each\n", load[0], load[1],
                    load[2]);
        std::printf("%-5s %-58s %10s %10s %8s %12s %10s %7s %7s\n", "type", "packet", "1 thread", "all", "speed-up",
                    "pairs", "floor", "ratio", "cpu");
        for (const packet& p : kPackets) {
            const auto one = seconds_.find(name_of(p, "threads:1"));
            const auto all = seconds_.find(name_of(p, "threads:all"));
            if (one == seconds_.end() && all == seconds_.end()) continue;
            const auto cell = [](const std::map<std::string, double>::const_iterator& it,
                                 const std::map<std::string, double>& in) {
                return it == in.end() ? std::nan("") : it->second;
            };
            const double t1 = cell(one, seconds_);
            const double tn = cell(all, seconds_);
            std::printf("%-5d %-58s %9.3fs %9.3fs %7.2fx", p.type, p.what, t1, tn, t1 / tn);
            const auto floor = seconds_.find(name_of(p, "floor"));
            if (floor != seconds_.end()) {
                const double cpu_ratio = cpu_seconds_[name_of(p, "threads:1")] / cpu_seconds_[name_of(p, "floor")];
                std::printf(" %12.0f %9.3fs %6.2fx %6.2fx", pairs_[name_of(p, "floor")], floor->second,
                            t1 / floor->second, cpu_ratio);
            }
            std::printf("\n");
        }
    }

private:
    static void keep_fastest(std::map<std::string, double>& kept, const std::string& name, double seconds) {
        const auto it = kept.find(name);
        if (it == kept.end() || seconds < it->second) kept[name] = seconds;
    }

    std::map<std::string, double> seconds_;
    std::map<std::string, double> cpu_seconds_;
    std::map<std::string, double> pairs_;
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
        benchmark::RegisterBenchmark(name_of(p, "threads:1").c_str(), run_packet, &p, 1)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        benchmark::RegisterBenchmark(name_of(p, "threads:all").c_str(), run_packet, &p, all_threads())
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        if (p.floor) {
            benchmark::RegisterBenchmark(name_of(p, "floor").c_str(), run_floor, &p)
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
