#include "numeric/core/parallel_values.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdint>
#include <vector>

namespace {

namespace nc = numeric::coder;

// Every value is formed exactly once, whether the call runs alone (small
// and large amounts of work) or inside a team, where its values are tasks.
std::vector<int> formed(std::int32_t count, double work, bool in_team) {
    std::vector<int> times(static_cast<std::size_t>(count), 0);
    int* t = times.data();
    const auto form = [t](std::int32_t i) {
#pragma omp atomic
        ++t[i];
    };
    if (!in_team) {
        nc::internal::for_each_value(count, work, form);
        return times;
    }
#pragma omp parallel num_threads(4)
#pragma omp masked
    nc::internal::for_each_value(count, work, form);
    return times;
}

TEST(ParallelValues, EveryValueFormedOnce) {
    struct Case {
        std::int32_t count;
        double work;
        bool in_team;
    };
    const Case cases[] = {
        {0, 1e6, false}, {1, 1e6, false}, {10, 1.0, false},  {1000, 1e6, false},  {0, 1e6, true},
        {1, 1e6, true},  {10, 1.0, true}, {1000, 1e6, true}, {1000, 100.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " values of " << c.work << (c.in_team ? " in a team" : ""));
        const std::vector<int> times = formed(c.count, c.work, c.in_team);
        EXPECT_EQ(std::vector<int>(static_cast<std::size_t>(c.count), 1), times);
    }
}

}  // namespace
