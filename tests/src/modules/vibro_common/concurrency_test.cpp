// Any entry may run on several threads at once: two threads running all
// eight entries repeatedly give the bits of a serial run.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "src/modules/vibro_common/entry_outputs.h"

namespace vibro_test {
namespace {

std::vector<unsigned char> run_all() {
    std::vector<double> magnet(5000);
    for (int k = 0; k < 5000; ++k) magnet[static_cast<std::size_t>(k)] = 1000 * std::cos(2 * kPi * 50 * k / 500.0);
    return every_entry_outputs({2048, 4096, 8000, magnet, 0});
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
