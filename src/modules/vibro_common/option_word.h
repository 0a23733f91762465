// The option word of the vibration modules: the bits an entry reads and the
// two texts it hands to the routines that choose by text.
#pragma once

#include <cstdint>
#include <string_view>

namespace vibro_common {

inline constexpr std::uint32_t kStatisticsOnly = 0x80000000u;
inline constexpr std::uint32_t kOilWhirl = 0x10u;
inline constexpr std::uint32_t kEnvelopeMethod = 0x4u;
inline constexpr std::uint32_t kFrequencyControl = 0x100u;
// zt410: combine the two highest of the three axis estimates.
inline constexpr std::uint32_t kTwoHighestAxes = 0x2000u;

inline constexpr std::string_view kEnvelopeText = "mode_bpf_envspectrum";
inline constexpr std::string_view kFilterCorText = "mode_bpf_filter_cor";
inline constexpr std::string_view kControlText = "frequency_control";
inline constexpr std::string_view kFixedText = "frequency_fixed";

// Bearing-band method: bit 0x4 set, the envelope spectrum; clear, the zoom
// DFT of the analytic signal.
inline std::string_view bearing_method_text(std::uint32_t config) {
    return (config & kEnvelopeMethod) != 0 ? kEnvelopeText : kFilterCorText;
}

// Drive mode: bit 0x100 set, converter-fed; clear, mains-fed.
inline std::string_view drive_mode_text(std::uint32_t config) {
    return (config & kFrequencyControl) != 0 ? kControlText : kFixedText;
}

}  // namespace vibro_common
