// Seeded noise for the output-bit cases. The generator (splitmix64) and the
// Gaussian (the sum of twelve uniforms less six) use integer and exactly
// rounded double arithmetic only, so a seed gives the same samples with any
// compiler and library; the standard distributions do not promise that.
#pragma once

#include <cstdint>
#include <vector>

namespace output_bits {

class noise {
public:
    explicit noise(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // Uniform on [0, 1) in steps of 2^-53.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // Mean 0, standard deviation 1, within ±6.
    double gaussian() {
        double s = 0.0;
        for (int k = 0; k < 12; ++k) s += uniform();
        return s - 6.0;
    }

    // Each value plus sigma times a Gaussian sample.
    std::vector<double> added_to(std::vector<double> values, double sigma) {
        for (double& v : values) v += sigma * gaussian();
        return values;
    }

private:
    std::uint64_t state_;
};

}  // namespace output_bits
