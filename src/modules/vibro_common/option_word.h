// The option word of the vibration modules: the bits an entry reads and the
// two texts it hands to the routines that choose by text.
#pragma once

#include <cstdint>
#include <string_view>

#include "numeric/rotor_search/rotor_search.h"
#include "numeric/vibration_parameters/bearing_lines.h"

namespace vibro_common {

inline constexpr std::uint32_t kStatisticsOnly = 0x80000000u;
inline constexpr std::uint32_t kOilWhirl = 0x10u;
inline constexpr std::uint32_t kEnvelopeMethod = 0x4u;
inline constexpr std::uint32_t kFrequencyControl = 0x100u;
// zt410: combine the two highest of the three axis estimates.
inline constexpr std::uint32_t kTwoHighestAxes = 0x2000u;

inline constexpr std::string_view kEnvelopeText = numeric::coder::kEnvelopeMethod;
inline constexpr std::string_view kFilterCorText = numeric::coder::kCorrelationMethod;
inline constexpr std::string_view kPrewhitenedText = numeric::coder::kPrewhitenedMethod;
inline constexpr std::string_view kControlText = "frequency_control";
inline constexpr std::string_view kFixedText = "frequency_fixed";

// Bearing-band method: bit 0x4 set, the envelope spectrum; clear, the zoom
// DFT of the analytic signal.
inline std::string_view bearing_method_text(std::uint32_t config) {
    return (config & kEnvelopeMethod) != 0 ? kEnvelopeText : kFilterCorText;
}

// Values of the caller's bearing-method setting ("bearing_method"; the
// zoom DFT here is the bearing lines' method, not the "zoom_method" setting).
inline constexpr double kZoomDftMethodSetting = 1.0;
inline constexpr double kEnvelopeMethodSetting = 2.0;
inline constexpr double kPrewhitenedMethodSetting = 3.0;

// The bearing-band method of a call: the caller's setting 1 the zoom DFT, 2
// the envelope spectrum, 3 the prewhitened envelope; any other value (0, a
// caller's "no setting", included) as the option word says.
inline std::string_view bearing_method_text(std::uint32_t config, double setting) {
    if (setting == kZoomDftMethodSetting) return kFilterCorText;
    if (setting == kEnvelopeMethodSetting) return kEnvelopeText;
    if (setting == kPrewhitenedMethodSetting) return kPrewhitenedText;
    return bearing_method_text(config);
}

// The converter-fed rotor search of a call: the caller's setting 1 finds
// the shaft from its whole family of lines; any other value keeps the
// strongest line of the decimated record.
inline constexpr double kFamilySearchSetting = 1.0;
inline bool family_search(double setting) { return setting == kFamilySearchSetting; }

// Drive mode: bit 0x100 set, converter-fed; clear, mains-fed.
inline std::string_view drive_mode_text(std::uint32_t config) {
    return (config & kFrequencyControl) != 0 ? kControlText : kFixedText;
}

}  // namespace vibro_common
