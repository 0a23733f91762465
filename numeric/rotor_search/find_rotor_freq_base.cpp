/*
 * Runs one of the two rotor-speed searches, chosen by an exact match of the mode text, and reports
 * only its frequency and amplitude. The level and peak flag the search writes stay in locals and
 * are dropped. The result is zeroed whenever no search ran or the search's peak flag is 1.0.
 */
#include <cstdint>
#include <cstring>
#include <string_view>

#include "numeric/rotor_search/rotor_search.h"

namespace numeric::coder {
namespace {

// Exact match: the length first, then every byte; no trimming, no case
// folding.
bool names(const char* text, std::int32_t length, std::string_view mode) {
    return length == static_cast<std::int32_t>(mode.size()) && std::memcmp(text, mode.data(), mode.size()) == 0;
}

}  // namespace

void find_rotor_freq_base(const array<double, 2>& x, double fs, const char* mode, const std::int32_t mode_size[2],
                          double p, double* frequency, double* amplitude, Mains mains,
                          const TransformContext& context) {
    // The mode text's size pair is {1, L}, so its second entry is the text length used for the
    // comparison.
    const std::int32_t length = mode_size[1];
    double level = 0.0;
    // Starts at 0.0 so an unmatched mode, which runs no search, does not pass the flag test below.
    double flag = 0.0;
    if (names(mode, length, "frequency_control")) {
        search_rotor_frequency_control(x, fs, p, frequency, amplitude, &level, &flag, context);
    } else if (names(mode, length, "frequency_fixed")) {
        search_rotor_frequency_fixed(x, fs, p, frequency, amplitude, &level, &flag, mains, context);
    } else {
        *frequency = 0.0;
        *amplitude = 0.0;
    }
    // The searches set 1.0 for unsupported p, for a strongest point that is not the highest peak,
    // and for no interior peak; each case reports 0 and 0.
    if (flag == 1.0) {
        *frequency = 0.0;
        *amplitude = 0.0;
    }
}

}  // namespace numeric::coder
