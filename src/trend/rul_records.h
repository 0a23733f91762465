// The stored remaining-life forecast of a visualization (column rul_data):
// 12-byte records laid end to end, each a signed 64-bit little-endian time
// offset in seconds after the newest sample and a little-endian
// single-precision value. Read back it is the text "\x" followed by two
// hexadecimal digits per byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RulRecord {
    int64_t offset = 0;
    double value = 0.0;  // the stored float, widened
};

// The stored text "\x..." of the points (offsets truncated toward zero,
// values narrowed to float), lowercase digits. Offsets lie within the
// forecast horizon, far inside 64 bits.
std::string rul_bytes(const std::vector<double>& times, const std::vector<double>& values);

// The records of a stored text, 24 digits each; a trailing piece of fewer
// digits is ignored. False, with no records, when the text is not "\x"
// followed by hexadecimal digits only.
bool read_rul_records(const std::string& text, std::vector<RulRecord>& records);
