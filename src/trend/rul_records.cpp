#include "trend/rul_records.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "func/byte_codec.h"

namespace {

constexpr std::size_t kOffsetDigits = 16;
constexpr std::size_t kValueDigits = 8;
constexpr std::size_t kRecordDigits = kOffsetDigits + kValueDigits;
constexpr int kFloatEncoding = 7;

// Lowercase digits of the low `digits` / 2 bytes, least significant byte first.
std::string little_endian(uint64_t bits, std::size_t digits) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return reversed_bytes(text, kOffsetDigits - digits, digits);
}

}  // namespace

std::string rul_bytes(const std::vector<double>& times, const std::vector<double>& values) {
    std::string text = "\\x";
    for (std::size_t j = 0; j < times.size() && j < values.size(); ++j) {
        const auto offset = static_cast<int64_t>(std::trunc(times[j]));
        text += little_endian(static_cast<uint64_t>(offset), kOffsetDigits);
        text += little_endian(std::bit_cast<uint32_t>(static_cast<float>(values[j])), kValueDigits);
    }
    return text;
}

bool read_rul_records(const std::string& text, std::vector<RulRecord>& records) {
    records.clear();
    if (text.size() < 2 || text.compare(0, 2, "\\x") != 0 ||
        !std::all_of(text.begin() + 2, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
        return false;
    for (std::size_t at = 2; at + kRecordDigits <= text.size(); at += kRecordDigits) {
        const uint64_t bits = std::stoull(reversed_bytes(text, at, kOffsetDigits), nullptr, 16);
        const double value = string_to_double(reversed_bytes(text, at + kOffsetDigits, kValueDigits), kFloatEncoding);
        records.push_back({static_cast<int64_t>(bits), value});
    }
    return true;
}
