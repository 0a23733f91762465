/*
 * Decodes the option word: two bits name a missing phase, three bits pick the wattmeter scheme,
 * and single bits or a bit group choose four configuration texts. The texts are written without
 * terminator plus a size pair {1, length}, and text_is compares them the same way.
 */
#include "modules/calc_modul_7Q_full/option_word.h"

#include <algorithm>

namespace calc_modul_7Q_full_ns {
namespace {

// The destination must hold literal.size() characters; no terminator is written.
void write_text(std::string_view literal, char* text, std::int32_t size[2]) {
    std::copy(literal.begin(), literal.end(), text);
    size[0] = 1;
    size[1] = static_cast<std::int32_t>(literal.size());
}

}  // namespace

MissingPhase missing_phase(std::uint32_t option_word) {
    const bool a = (option_word & kMissingPhaseBitA) != 0;
    const bool b = (option_word & kMissingPhaseBitB) != 0;
    // Both bits together name phase c, not a and b.
    if (a && b) return MissingPhase::c;
    if (a) return MissingPhase::a;
    if (b) return MissingPhase::b;
    return MissingPhase::none;
}

WattmeterScheme wattmeter_scheme(std::uint32_t option_word) {
    // Bits 16 to 18: option word 0x20000 gives 2, mode_two_wattmeter.
    return static_cast<WattmeterScheme>((option_word >> 16) & 7u);
}

bool text_is(const char* text, const std::int32_t size[2], std::string_view literal) {
    // Lengths are compared first, so std::equal never reads past the text's characters.
    return size[1] == static_cast<std::int32_t>(literal.size()) && std::equal(literal.begin(), literal.end(), text);
}

void config_function_612_1(std::uint32_t option_word, char source[4], std::int32_t source_size[2], char wiring[5],
                           std::int32_t wiring_size[2], char band_method[20], std::int32_t band_method_size[2],
                           char drive_mode[17], std::int32_t drive_mode_size[2]) {
    // Any one of the three bits in 0x70000000 selects "sim".
    write_text((option_word & kSimulatedDataBits) != 0 ? "sim" : "real", source, source_size);
    write_text((option_word & kFourWireBit) != 0 ? "four" : "three", wiring, wiring_size);
    write_text((option_word & kEnvelopeBandsBit) != 0 ? "mode_bpf_envspectrum" : "mode_bpf_filter_cor", band_method,
               band_method_size);
    write_text((option_word & kFrequencyControlBit) != 0 ? "frequency_control" : "frequency_fixed", drive_mode,
               drive_mode_size);
}

}  // namespace calc_modul_7Q_full_ns
