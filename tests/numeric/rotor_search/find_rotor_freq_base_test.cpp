// Drive-mode dispatch: the exact texts select their search, anything else
// none, and a result flagged as no line reads as no rotor frequency.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/signals.h"

namespace {

using namespace rotor_search_test;
using numeric::coder::find_rotor_freq_base;

struct Dispatched {
    double frequency = -1.0;
    double amplitude = -1.0;
};

Dispatched dispatch(const coder::array<double, 2>& x, const std::string& mode, std::int32_t length, double p = 1.0) {
    Dispatched d;
    const std::int32_t size[2] = {1, length};
    find_rotor_freq_base(x, 2000.0, mode.data(), size, p, &d.frequency, &d.amplitude);
    return d;
}

TEST(FindRotorFreqBase, MainsTextRunsTheMainsFedSearch) {
    const coder::array<double, 2> x = tone(16384, 2000, 49.0, 1, Wave::sine);
    double f, a, level, flag;
    numeric::coder::search_rotor_frequency_fixed(x, 2000.0, 1.0, &f, &a, &level, &flag);
    ASSERT_EQ(flag, 0.0);
    const Dispatched d = dispatch(x, "frequency_fixed", 15);
    EXPECT_EQ(d.frequency, f);
    EXPECT_EQ(d.amplitude, a);
}

TEST(FindRotorFreqBase, ControlTextRunsTheConverterFedSearch) {
    // 30 Hz lies only in the converter-fed band.
    const coder::array<double, 2> x = tone(16384, 2000, 30.0, 1, Wave::sine);
    double f, a, level, flag;
    numeric::coder::search_rotor_frequency_control(x, 2000.0, 1.0, &f, &a, &level, &flag);
    ASSERT_EQ(flag, 0.0);
    const Dispatched d = dispatch(x, "frequency_control", 17);
    EXPECT_EQ(d.frequency, f);
    EXPECT_EQ(d.amplitude, a);
    EXPECT_NEAR(d.frequency, 30.0, 1e-9);
}

struct TextCase {
    const char* name;
    std::string text;
    std::int32_t length;
};

class FindRotorFreqBaseText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FindRotorFreqBaseText, OtherTextsRunNoSearch) {
    const TextCase& c = GetParam();
    const Dispatched d = dispatch(tone(16384, 2000, 49.0, 1, Wave::sine), c.text, c.length);
    EXPECT_EQ(d.frequency, 0.0);
    EXPECT_EQ(d.amplitude, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Texts, FindRotorFreqBaseText,
                         ::testing::Values(TextCase{"trailing_blank", "frequency_fixed ", 16},
                                           TextCase{"capital", "Frequency_fixed", 15},
                                           TextCase{"first_nine", "frequency_fixed", 9}, TextCase{"empty", "", 0},
                                           TextCase{"control_text_claiming_15", "frequency_control", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FindRotorFreqBase, FlaggedResultAndUnsupportedPolePairsGiveNoLine) {
    // A line on the first grid point is found, but flagged as no peak.
    const Dispatched edge = dispatch(tone(16384, 2000, 47.0, 1, Wave::sine), "frequency_fixed", 15);
    EXPECT_EQ(edge.frequency, 0.0);
    EXPECT_EQ(edge.amplitude, 0.0);
    const Dispatched p5 = dispatch(tone(16384, 2000, 49.0), "frequency_fixed", 15, 5.0);
    EXPECT_EQ(p5.frequency, 0.0);
    EXPECT_EQ(p5.amplitude, 0.0);
}

}  // namespace
