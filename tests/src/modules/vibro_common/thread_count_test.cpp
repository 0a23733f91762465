// The team a packet runs on changes no bit: every vibration entry gives the
// same outputs on one thread, on two and on every core, for each branch the
// option word chooses: mains-fed with bearing lines by zoom DFT (0),
// converter-fed with bearing lines on the envelope (0x104), the oil whirl
// (0x10); and mains-fed on 60 Hz mains, whose searches, supply lines and
// motor estimate take the 60 Hz bands and tables.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstdint>
#include <vector>

#include "src/modules/vibro_common/entry_outputs.h"

namespace vibro_test {
namespace {

// Half a second of axes, and the shortest magnet record the motor estimate
// takes, of a machine on mains of supply_hz.
std::vector<unsigned char> outputs_on(int threads, std::uint32_t config, double supply_hz) {
    const int previous = omp_get_max_threads();
    omp_set_num_threads(threads);
    const std::vector<unsigned char> bytes = every_entry_outputs(
        {2048, 1024, 1000, motor_magnet(4096, supply_hz, 24.5 * supply_hz / 50), config, supply_hz});
    omp_set_num_threads(previous);
    return bytes;
}

TEST(VibrationEntries, OneTwoAndAllThreadsGiveTheSameBits) {
    const int all = omp_get_num_procs();
    struct packet_case {
        std::uint32_t config;
        double supply_hz;
    };
    for (const packet_case c :
         {packet_case{0x0u, 50}, packet_case{0x104u, 50}, packet_case{0x10u, 50}, packet_case{0x0u, 60}}) {
        SCOPED_TRACE(testing::Message() << "option word 0x" << std::hex << c.config << std::dec << ", " << c.supply_hz
                                        << " Hz mains");
        const std::vector<unsigned char> one = outputs_on(1, c.config, c.supply_hz);
        EXPECT_TRUE(outputs_on(2, c.config, c.supply_hz) == one);
        EXPECT_TRUE(outputs_on(all, c.config, c.supply_hz) == one) << all << " threads";
    }
}

}  // namespace
}  // namespace vibro_test
