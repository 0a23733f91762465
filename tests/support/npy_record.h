// The samples of a 1-D little-endian float32 NumPy file (version-1 header),
// as the real recordings of tests/data/bearing_records are stored.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<double> npy_float32_record(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 10) return {};
    std::uint16_t header = 0;
    std::memcpy(&header, bytes.data() + 8, 2);
    const std::size_t start = 10 + header;
    if (bytes.size() < start) return {};
    std::vector<double> samples((bytes.size() - start) / 4);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        float v;
        std::memcpy(&v, bytes.data() + start + 4 * k, 4);
        samples[k] = v;
    }
    return samples;
}
