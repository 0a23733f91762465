// The option word of the electrical module (the module's CONFIG) and the
// texts its bits stand for. A text travels between the module's routines as
// characters without terminator and a size pair {1, length}; two texts are
// equal when their lengths and all their characters are.
#pragma once

#include <cstdint>
#include <string_view>

namespace calc_modul_7Q_full_ns {

inline constexpr std::uint32_t kFourWireBit = 0x1;         // "four", else "three"
inline constexpr std::uint32_t kEnvelopeBandsBit = 0x4;    // "mode_bpf_envspectrum", else "mode_bpf_filter_cor"
inline constexpr std::uint32_t kNoBearingBandsBit = 0x10;  // bearing bands not computed
inline constexpr std::uint32_t kTwoCurrentBit = 0x20;      // one phase current rebuilt
inline constexpr std::uint32_t kMissingPhaseBitA = 0x40;   // alone: phase a; with 0x80: phase c
inline constexpr std::uint32_t kMissingPhaseBitB = 0x80;   // alone: phase b
inline constexpr std::uint32_t kFrequencyControlBit = 0x100;
inline constexpr std::uint32_t kKeepMissingRmsBit = 0x200;  // keep the RMS measured on the missing phase
inline constexpr std::uint32_t kNegatePBit = 0x400;
inline constexpr std::uint32_t kNegateQBit = 0x800;
inline constexpr std::uint32_t kSimulatedDataBits = 0x70000000;

// The missing phase that bits 0x40 and 0x80 name.
enum class MissingPhase { none, a, b, c };
MissingPhase missing_phase(std::uint32_t option_word);

// Wattmeter scheme, bits 16 to 18.
enum class WattmeterScheme {
    not_mode_power = 0,
    mode_three_wattmeter = 1,
    mode_two_wattmeter = 2,
    mode_two_wattmeter_faz = 3,
    mode_three_wattmeter_c = 4,
    mode_three_wattmeter_c_3 = 5,
    mode_three_wattmeter_6 = 6,
    mode_three_wattmeter_7 = 7,
};
WattmeterScheme wattmeter_scheme(std::uint32_t option_word);

// Whether the text (characters and size pair) is exactly `literal`.
bool text_is(const char* text, const std::int32_t size[2], std::string_view literal);

// Writes the data-source ("sim" when any of 0x70000000 is set, else
// "real"), wiring ("four" / "three"), band-method ("mode_bpf_envspectrum" /
// "mode_bpf_filter_cor") and drive-mode ("frequency_control" /
// "frequency_fixed") texts of the option word.
void config_function_612_1(std::uint32_t option_word, char source[4], std::int32_t source_size[2], char wiring[5],
                           std::int32_t wiring_size[2], char band_method[20], std::int32_t band_method_size[2],
                           char drive_mode[17], std::int32_t drive_mode_size[2]);

}  // namespace calc_modul_7Q_full_ns
