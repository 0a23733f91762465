// The mains supply frequency of a plant. Every frequency the library derives
// from the supply (search bands, filter edges, supply-line scans, the band
// plan of the motor estimator) is written for 50 Hz mains; on 60 Hz mains
// each one is scaled by 60/50 through supply_scaled(), its one place of use,
// and a fixed FIR table by its twin (fir_tables.h). At 50 Hz every constant
// and table stays exactly as written.
#pragma once

#include <cstdint>

namespace numeric {

enum class Mains : std::uint8_t { hz50, hz60 };

// 60 Hz mains for a setting of exactly 60, 50 Hz for any other value (0, the
// caller's "no setting", included).
constexpr Mains mains_of(double supply_hz) { return supply_hz == 60.0 ? Mains::hz60 : Mains::hz50; }

// The supply frequency in Hz.
constexpr double supply_hz(Mains mains) { return mains == Mains::hz60 ? 60.0 : 50.0; }

// A frequency written for 50 Hz mains, on `mains`: the value itself at 50 Hz,
// (at_50_hz * 60) / 50 at 60 Hz (the nearest double to the scaled value
// wherever at_50_hz * 60 is exact).
constexpr double supply_scaled(double at_50_hz, Mains mains) {
    return mains == Mains::hz50 ? at_50_hz : at_50_hz * 60.0 / 50.0;
}

}  // namespace numeric
