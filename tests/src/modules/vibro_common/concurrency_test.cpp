// Any entry may run on several threads at once: two threads running all
// eight entries repeatedly give the bits of a serial run, also when each
// thread evaluates with a setting of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "src/modules/vibro_common/entry_outputs.h"

namespace vibro_test {
namespace {

std::vector<unsigned char> run_all(double zoom_method = 0) {
    std::vector<double> magnet(5000);
    for (int k = 0; k < 5000; ++k) magnet[static_cast<std::size_t>(k)] = 1000 * std::cos(2 * kPi * 50 * k / 500.0);
    return every_entry_outputs({2048, 4096, 8000, magnet, 0, 50, zoom_method});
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

// The transform choice travels with each call, into the packet's OpenMP
// team too: the direct sums with the default transforms on one thread and
// the chirp-z grids with mixed-radix transforms on the other, at once, give
// the bits each gives alone.
TEST(VibrationEntries, TwoThreadsWithTheirOwnZoomMethodGiveTheirOwnBits) {
    const double settings[2] = {1, 3};
    const std::vector<unsigned char> alone[2] = {run_all(settings[0]), run_all(settings[1])};
    ASSERT_NE(alone[0], alone[1]);  // the settings differ in the last bits
    std::vector<unsigned char> results[2];
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
        threads[t] = std::thread([&results, &settings, t] { results[t] = run_all(settings[t]); });
    }
    for (auto& t : threads) t.join();
    for (int t = 0; t < 2; ++t) EXPECT_TRUE(results[t] == alone[t]) << "zoom_method " << settings[t];
}

}  // namespace
}  // namespace vibro_test
