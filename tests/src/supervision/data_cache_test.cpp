#include <gtest/gtest.h>

#include "supervision/DataCache.h"

TEST(DataCache, KeepsTheFirstStatusOfEachControlPoint) {
    DataCache cache;
    cache.setCpStatus(7, 2.5f);
    cache.setCpStatus(7, 4.0f);
    cache.setCpStatus(8, 1.0f);
    EXPECT_FLOAT_EQ(cache.getCpStatus(7), 2.5f);
    EXPECT_FLOAT_EQ(cache.getCpStatus(8), 1.0f);
}

TEST(DataCache, UnknownControlPointReadsZero) {
    DataCache cache;
    EXPECT_EQ(cache.getCpStatus(42), 0.0f);
}
