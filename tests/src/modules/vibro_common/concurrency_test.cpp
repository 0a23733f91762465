// Any entry may run on several threads at once: two threads running all
// eight entries repeatedly give the bits of a serial run.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "src/modules/vibro_common/axis_entries.h"
#include "src/modules/vibro_common/zt410_entries.h"

namespace vibro_test {
namespace {

constexpr double kFd = 2048;
constexpr int kN = 4096;

// The outputs of one run of every entry, as bytes to compare.
std::vector<unsigned char> run_all() {
    std::vector<unsigned char> bytes;
    const auto add = [&bytes](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    std::vector<std::vector<double>> g;
    for (double r : {0.1, 0.15, 0.12}) g.push_back(acceleration(kFd, kN, {{25, r}, {80, 0.05}}));
    for (entry e : {entry::zt430_4, entry::zt430_3, entry::zt430_2, entry::kw870_4, entry::zt430_2_single,
                    entry::kw870_2}) {
        const axis_outcome o = run(e, call_of(e, g, kFd));
        add(o.statistics.data(), o.statistics.size() * sizeof(double));
        add(&o.bearing, sizeof o.bearing);
        add(&o.frm, sizeof o.frm);
        add(o.lines.data(), o.lines.size() * sizeof(o.lines[0]));
        add(o.imbalance.data(), o.imbalance.size() * sizeof(double));
        add(o.defects.data(), sizeof o.defects);
        add(&o.bits, sizeof o.bits);
    }
    std::vector<double> magnet(5000);
    for (int k = 0; k < 5000; ++k) magnet[static_cast<std::size_t>(k)] = 1000 * std::cos(2 * kPi * 50 * k / 500.0);
    std::vector<std::vector<double>> axes;
    for (int k = 0; k < 3; ++k) axes.push_back(acceleration(2000, 8000, {{24.5, 0.1}}));
    for (zt410 model : {zt410::model_2, zt410::model_3}) {
        zt410_call c = zt410_call_of(model, axes, magnet);
        const zt410_outcome o = run(model, c);
        add(o.velocity_band.data(), o.velocity_band.size() * sizeof(double));
        add(&o.FREAL, 5 * sizeof(double));
        add(&o.bearing, sizeof o.bearing);
        add(o.lines, sizeof o.lines);
        add(o.side1, sizeof o.side1);
        add(&o.bits, sizeof o.bits);
    }
    return bytes;
}

TEST(VibrationEntries, TwoThreadsGiveTheSerialBits) {
    const std::vector<unsigned char> serial = run_all();
    std::vector<unsigned char> results[2][2];
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
        threads[t] = std::thread([&results, t] {
            for (auto& r : results[t]) r = run_all();
        });
    }
    for (auto& t : threads) t.join();
    for (auto& thread_results : results) {
        for (const auto& r : thread_results) EXPECT_TRUE(r == serial);
    }
}

}  // namespace
}  // namespace vibro_test
