// The converter-fed search scored by harmonics, on velocity records (mm/s)
// of 16,000 samples at 2560 Hz with noise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/rotor_search/rotor_search.h"
#include "src/modules/output_bits/noise.h"

namespace {

using namespace numeric::coder;

constexpr double kPi = 3.14159265358979323846;
constexpr double kFs = 2560.0;
constexpr int kN = 16000;
constexpr double kLineSpacing = kFs / kN;  // 0.16 Hz

struct Line {
    double frequency, amplitude;
};

array<double, 2> velocity(const std::vector<Line>& lines, std::uint64_t seed) {
    const std::vector<double> noise = output_bits::noise(seed).added_to(std::vector<double>(kN, 0.0), 0.05);
    array<double, 2> v;
    v.set_size(1, kN);
    for (int k = 0; k < kN; ++k) {
        v[k] = noise[static_cast<std::size_t>(k)];
        for (std::size_t i = 0; i < lines.size(); ++i) {
            v[k] +=
                lines[i].amplitude * std::cos(2.0 * kPi * lines[i].frequency * k / kFs + 0.3 * static_cast<double>(i));
        }
    }
    return v;
}

struct Found {
    double frequency, amplitude, level, flag;
};

Found search(const array<double, 2>& v, double p) {
    Found f{};
    search_rotor_frequency_harmonic(v, kFs, p, &f.frequency, &f.amplitude, &f.level, &f.flag);
    return f;
}

// A shaft at fr within the grids of one pole pair (7-61 Hz) and of two
// (5-31 Hz); the half lies in both grids, the double in that of one.
TEST(HarmonicRotorSearch, FindsTheShaftNotALoneLineNorItsHalfOrDouble) {
    struct Case {
        const char* what;
        double fr;
        std::vector<Line> lines;
    } cases[] = {
        {"weak shaft with harmonics under a lone line 20 times stronger",
         24.5,
         {{24.5, 0.1}, {49.0, 0.1}, {73.5, 0.1}, {6.0, 2.0}}},
        {"the same under a lone line at 11.3 Hz", 24.5, {{24.5, 0.1}, {49.0, 0.1}, {73.5, 0.1}, {11.3, 2.0}}},
        {"a strong shaft line alone", 24.5, {{24.5, 2.0}}},
        {"a 2x line ten times the 1x", 24.5, {{24.5, 0.2}, {49.0, 2.0}, {73.5, 0.1}, {98.0, 0.5}}},
        {"a 1x line with falling harmonics", 14.2, {{14.2, 2.0}, {28.4, 1.0}, {42.6, 0.5}}},
        {"a slow shaft", 7.8, {{7.8, 0.3}, {15.6, 0.2}, {23.4, 0.1}}},
    };
    for (const Case& c : cases) {
        const array<double, 2> v = velocity(c.lines, 3);
        for (const double p : {1.0, 2.0}) {
            const Found f = search(v, p);
            EXPECT_NEAR(f.frequency, c.fr, kLineSpacing) << c.what << ", p " << p;
            EXPECT_EQ(f.flag, 0.0) << c.what << ", p " << p;
        }
    }
}

TEST(HarmonicRotorSearch, AmplitudeAndLevelOfTheShaftLine) {
    // A line of 1 mm/s on a bin (24 Hz is bin 150) over noise of 0.05 mm/s.
    const Found f = search(velocity({{24.0, 1.0}, {48.0, 0.5}, {72.0, 0.3}}, 4), 2.0);
    EXPECT_NEAR(f.frequency, 24.0, kLineSpacing);
    EXPECT_NEAR(f.amplitude, 1.0, 0.01);
    EXPECT_GT(f.level, 20.0 * std::log10(100.0));
}

TEST(HarmonicRotorSearch, NoSearchWithoutSupportedPolePairsOrRate) {
    const array<double, 2> v = velocity({{24.5, 1.0}}, 5);
    for (const double p : {0.0, 1.5, 5.0, std::nan("")}) {
        const Found f = search(v, p);
        EXPECT_EQ(f.frequency, 0.0) << p;
        EXPECT_EQ(f.amplitude, 0.0) << p;
        EXPECT_EQ(f.level, 0.0) << p;
        EXPECT_EQ(f.flag, 1.0) << p;
    }
    for (const double fs : {0.0, -2560.0, std::nan("")}) {
        Found f{};
        search_rotor_frequency_harmonic(v, fs, 2.0, &f.frequency, &f.amplitude, &f.level, &f.flag);
        EXPECT_EQ(f.frequency, 0.0) << fs;
        EXPECT_TRUE(std::isnan(f.level)) << fs;
        EXPECT_EQ(f.flag, 1.0) << fs;
    }
    // A silent record has no line anywhere: flag 1.0, which the dispatch
    // reads as no rotor line.
    array<double, 2> silent;
    silent.set_size(1, kN);
    for (int k = 0; k < kN; ++k) silent[k] = 0.0;
    EXPECT_EQ(search(silent, 2.0).flag, 1.0);
}

TEST(HarmonicRotorSearch, DispatchChoosesTheConverterSearch) {
    // A lone line at 6 Hz twenty times the shaft's: the decimated search
    // takes it, the harmonic search the shaft; the mains-fed mode ignores
    // the choice.
    const array<double, 2> v = velocity({{24.5, 0.1}, {49.0, 0.1}, {73.5, 0.1}, {6.0, 2.0}}, 6);
    const std::int32_t control[2] = {1, 17};
    double strongest = 0, harmonic = 0, amplitude = 0;
    find_rotor_freq_base(v, kFs, "frequency_control", control, 2.0, &strongest, &amplitude);
    find_rotor_freq_base(v, kFs, "frequency_control", control, 2.0, &harmonic, &amplitude, numeric::Mains::hz50,
                         ConverterSearch::harmonics);
    EXPECT_NEAR(strongest, 6.0, 0.05);
    EXPECT_NEAR(harmonic, 24.5, kLineSpacing);
    const std::int32_t fixed[2] = {1, 15};
    double plain = 0, chosen = 0;
    find_rotor_freq_base(v, kFs, "frequency_fixed", fixed, 2.0, &plain, &amplitude);
    find_rotor_freq_base(v, kFs, "frequency_fixed", fixed, 2.0, &chosen, &amplitude, numeric::Mains::hz50,
                         ConverterSearch::harmonics);
    EXPECT_EQ(plain, chosen);
}

}  // namespace
