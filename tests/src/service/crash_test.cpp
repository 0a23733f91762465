// The service process ended right after its k-th statement, for every k of
// a run over the crash plant, and started again: once it has run to its stop
// id it has stored exactly what an uninterrupted run stores. The k are dealt
// to shards that run side by side.
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "support/crash_plant.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;

constexpr int kShards = 8;

class ServiceCrash : public testing::TestWithParam<int> {
protected:
    ServiceCrash() { crash_plant::load(plant); }

    TestDatabase plant;
};

TEST_P(ServiceCrash, StoresWhatAnUninterruptedRunStores) {
    const std::string expected = crash_plant::undisturbed_rows(plant);
    int crashes = 0;
    for (int k = GetParam() + 1;; k += kShards) {
        SCOPED_TRACE("killed after statement " + std::to_string(k));
        TestDatabase copy(plant);
        {
            ServiceProcess service(crash_plant::arguments(copy.name()),
                                   {crash_plant::kOneThread, "CALC_SERVICE_FAULT=main:kill:" + std::to_string(k)});
            const auto status = service.wait(300s);
            ASSERT_TRUE(status.has_value()) << service.output();
            if (*status == 0) {
                // The run has fewer statements: nothing to end.
                EXPECT_EQ(crash_plant::stored_rows(copy), expected);
                break;
            }
            ASSERT_EQ(*status, 128 + SIGKILL) << service.output();
        }
        ++crashes;
        ServiceProcess again(crash_plant::arguments(copy.name()), {crash_plant::kOneThread});
        ASSERT_EQ(again.wait(300s), 0) << again.output();
        ASSERT_EQ(crash_plant::stored_rows(copy), expected);
    }
    EXPECT_GT(crashes, 5);
}

INSTANTIATE_TEST_SUITE_P(Shards, ServiceCrash, testing::Range(0, kShards));

}  // namespace
