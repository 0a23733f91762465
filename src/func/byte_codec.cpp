#include "func/byte_codec.h"

#include <bit>
#include <cstdint>
#include <limits>

std::string reversed_bytes(const std::string& data, std::size_t from, std::size_t count) {
    std::string text;
    text.reserve(count);
    for (std::size_t pair = from + count; pair > from; pair -= 2) text.append(data, pair - 2, 2);
    return text;
}

double string_to_double(std::string hex, int c_type) {
    switch (c_type) {
        case 1:
        case 3:
        case 5:
        case 8: return static_cast<double>(static_cast<uint32_t>(std::stoull(hex, nullptr, 16)));
        case 2: return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(std::stoll(hex, nullptr, 16))));
        case 4:
        case 6: return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(std::stoll(hex, nullptr, 16))));
        case 7: return static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(std::stoll(hex, nullptr, 16))));
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}
