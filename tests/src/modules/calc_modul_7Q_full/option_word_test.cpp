#include "modules/calc_modul_7Q_full/option_word.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace calc_modul_7Q_full_ns;

struct Texts {
    std::string source, wiring, band_method, drive_mode;
};

Texts decode(std::uint32_t word) {
    char source[4], wiring[5], band[20], drive[17];
    std::int32_t source_size[2], wiring_size[2], band_size[2], drive_size[2];
    config_function_612_1(word, source, source_size, wiring, wiring_size, band, band_size, drive, drive_size);
    EXPECT_EQ(source_size[0], 1);
    return {std::string(source, source_size[1]), std::string(wiring, wiring_size[1]), std::string(band, band_size[1]),
            std::string(drive, drive_size[1])};
}

TEST(ElectricalOptionWord, TextsAndScheme) {
    struct Case {
        std::uint32_t word;
        const char* source;
        const char* wiring;
        const char* band;
        const char* drive;
        WattmeterScheme scheme;
    };
    const Case cases[] = {
        {0, "real", "three", "mode_bpf_filter_cor", "frequency_fixed", WattmeterScheme::not_mode_power},
        {0x10000000, "sim", "three", "mode_bpf_filter_cor", "frequency_fixed", WattmeterScheme::not_mode_power},
        {0x70000000, "sim", "three", "mode_bpf_filter_cor", "frequency_fixed", WattmeterScheme::not_mode_power},
        {0x80000000, "real", "three", "mode_bpf_filter_cor", "frequency_fixed", WattmeterScheme::not_mode_power},
        {0x30105, "real", "four", "mode_bpf_envspectrum", "frequency_control", WattmeterScheme::mode_two_wattmeter_faz},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const Texts t = decode(c.word);
        EXPECT_EQ(t.source, c.source);
        EXPECT_EQ(t.wiring, c.wiring);
        EXPECT_EQ(t.band_method, c.band);
        EXPECT_EQ(t.drive_mode, c.drive);
        EXPECT_EQ(wattmeter_scheme(c.word), c.scheme);
    }
}

TEST(ElectricalOptionWord, MissingPhase) {
    EXPECT_EQ(missing_phase(0), MissingPhase::none);
    EXPECT_EQ(missing_phase(0x40), MissingPhase::a);
    EXPECT_EQ(missing_phase(0x80), MissingPhase::b);
    EXPECT_EQ(missing_phase(0xC0), MissingPhase::c);
}

TEST(ElectricalOptionWord, TextTestComparesLengthAndCharacters) {
    const std::int32_t four[2] = {1, 4};
    EXPECT_TRUE(text_is("four", four, "four"));
    EXPECT_FALSE(text_is("fourX", four, "fourX"));
    EXPECT_FALSE(text_is("thre", four, "three"));
}

}  // namespace
