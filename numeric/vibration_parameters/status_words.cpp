#include "numeric/vibration_parameters/status_words.h"

namespace numeric::coder {

namespace {

bool is_set(double flag) { return flag != 0.0; }

// Flags from `first` on go to bits 8, 9, … in order.
template <std::size_t F>
std::uint32_t high_bits(const std::array<double, F>& flags, std::size_t first) {
    std::uint32_t bits = 0;
    for (std::size_t k = first; k < F; ++k) {
        if (is_set(flags[k])) bits |= 1u << (8 + (k - first));
    }
    return bits;
}

}  // namespace

void status_vector_fun_all(const std::array<double, 15>& flags, std::uint32_t* fault, std::uint32_t* bits) {
    std::uint32_t word = high_bits(flags, 3);
    for (std::size_t k = 0; k < 3; ++k) {
        if (is_set(flags[k])) word |= 1u << k;
    }
    *fault = (word & 0x7u) != 0 ? 1u : 0u;
    *bits = word;
}

void status_vector_fun_all(const std::array<double, 12>& flags, std::uint32_t* fault, std::uint32_t* bits) {
    *fault = 0;
    *bits = high_bits(flags, 0);
}

}  // namespace numeric::coder
