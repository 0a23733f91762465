// The byte texts of the database's binary columns: raw samples and stored
// forecasts are hexadecimal digits, two per byte, every number least
// significant byte first.
#pragma once

#include <cstddef>
#include <string>

// The `count` digits of `data` at `from`, byte pairs in reverse order: a
// little-endian number written most significant digit first, and back.
std::string reversed_bytes(const std::string& data, std::size_t from, std::size_t count);

// One sample of a sample encoding (c_type) from its digits, most significant
// digit first: 1, 3, 5, 8 unsigned; 2 signed 16-bit; 4, 6 signed 32-bit; 7
// single precision; another encoding gives NaN.
double string_to_double(std::string hex, int c_type);
