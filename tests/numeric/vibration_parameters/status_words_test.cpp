#include "numeric/vibration_parameters/status_words.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using numeric::coder::status_vector_fun_all;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Packed {
    std::uint32_t fault, bits;
};
Packed pack15(std::array<double, 15> d) {
    Packed p{99, 99};
    status_vector_fun_all(d, &p.fault, &p.bits);
    return p;
}
Packed pack12(std::array<double, 12> d) {
    Packed p{99, 99};
    status_vector_fun_all(d, &p.fault, &p.bits);
    return p;
}

TEST(StatusWords, FifteenFlagForm) {
    struct Case {
        int flag;  // 1-based, 0: none set
        double value;
        std::uint32_t fault, bits;
    } cases[] = {{0, 0.0, 0, 0},     {2, 3.0, 1, 0x2},      {1, kNaN, 1, 0x1},    {3, -0.0, 0, 0},
                 {4, 1.0, 0, 0x100}, {15, 1.0, 0, 0x80000}, {9, kNaN, 0, 0x2000}, {7, -0.0, 0, 0}};
    for (const Case& c : cases) {
        std::array<double, 15> d{};
        if (c.flag > 0) d[static_cast<std::size_t>(c.flag - 1)] = c.value;
        const Packed p = pack15(d);
        EXPECT_EQ(p.fault, c.fault) << c.flag;
        EXPECT_EQ(p.bits, c.bits) << c.flag;
    }
    std::array<double, 15> all;
    all.fill(1.0);
    EXPECT_EQ(pack15(all).fault, 1u);
    EXPECT_EQ(pack15(all).bits, 0x000FFF07u);
}

TEST(StatusWords, TwelveFlagFormNeverFaults) {
    std::array<double, 12> d{};
    EXPECT_EQ(pack12(d).bits, 0u);
    d[0] = 1.0;
    EXPECT_EQ(pack12(d).bits, 0x100u);
    EXPECT_EQ(pack12(d).fault, 0u);
    d.fill(kNaN);
    EXPECT_EQ(pack12(d).bits, 0x000FFF00u);
    EXPECT_EQ(pack12(d).fault, 0u);
    d.fill(-0.0);
    EXPECT_EQ(pack12(d).bits, 0u);
}

}  // namespace
