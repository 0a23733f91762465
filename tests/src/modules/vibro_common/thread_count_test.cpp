// The team a packet runs on changes no bit: every vibration entry gives the
// same outputs on one thread, on two and on every core, for each branch the
// option word chooses: mains-fed with bearing lines by zoom DFT (0),
// converter-fed with bearing lines on the envelope (0x104), the oil whirl
// (0x10).
#include <gtest/gtest.h>
#include <omp.h>

#include <cstdint>
#include <vector>

#include "src/modules/vibro_common/entry_outputs.h"

namespace vibro_test {
namespace {

// Half a second of axes, and the shortest magnet record the motor estimate
// takes.
std::vector<unsigned char> outputs_on(int threads, std::uint32_t config) {
    const int previous = omp_get_max_threads();
    omp_set_num_threads(threads);
    const std::vector<unsigned char> bytes = every_entry_outputs({2048, 1024, 1000, motor_magnet(4096), config});
    omp_set_num_threads(previous);
    return bytes;
}

TEST(VibrationEntries, OneTwoAndAllThreadsGiveTheSameBits) {
    const int all = omp_get_num_procs();
    for (const std::uint32_t config : {0x0u, 0x104u, 0x10u}) {
        SCOPED_TRACE(testing::Message() << "option word 0x" << std::hex << config);
        const std::vector<unsigned char> one = outputs_on(1, config);
        EXPECT_TRUE(outputs_on(2, config) == one);
        EXPECT_TRUE(outputs_on(all, config) == one) << all << " threads";
    }
}

}  // namespace
}  // namespace vibro_test
