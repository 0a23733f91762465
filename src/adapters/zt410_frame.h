// What the adapters of the zt410 sensor modules (module types 1, 9 and 10)
// share: the case and bearing temperatures, the waveform rows picked by
// sub-channel, the named values of the motor estimate and of the
// diagnostics, and the status of a module call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adapters/adapter_frame.h"
#include "modules/vibro_common/records.h"
#include "modules/vibro_common/vibration_settings.h"
#include "numeric/common.h"
#include "types/DataParsing.h"
#include "types/types.h"

namespace adapters {

// The case temperature "T_CASE" of the first temperature row, when an active
// visualization of the result's channel and control point shows it; below
// -100 degrees the sensor is faulty. Appends the result.
void append_case_temperature(const DataParsing& packet, const ControlPointView& view, AdapterRun& run);
// The eight bearing and stator temperatures, in tenths of a degree, of each
// temperature row; -32767 marks a faulty sensor. Appends the result.
void append_eight_temperatures(const DataParsing& packet, const ControlPointView& view, AdapterRun& run);

// The sample count of the last row of `form` whose sub-channel is exactly
// "x", "y" or "z" (any sub-channel when `any_sub_channel`); 0 without one.
std::size_t last_row_count(const std::vector<raw>& raws, int form, bool any_sub_channel);

// How the rows of one waveform are picked and copied.
struct RowPick {
    int form = 0;
    std::optional<std::string> sub_channel;  // none: every row of the form
    bool longer_allowed = false;             // a longer row gives its first n samples
    bool required = true;                    // no row (n = 0 included) rejects
};

// Sizes `wave` to 1 x n (zero-filled) and copies every picked row into it,
// a later row overwriting an earlier one. A row shorter than n (or longer,
// unless allowed), or no row where one is required, gives the rejection
// line "error length arrays: " + n + " : " + that row's count (0 when
// none) + "\n".
std::optional<std::string> fill_waveform(const std::vector<raw>& raws, const RowPick& pick, std::size_t n,
                                         coder::array<double, 2>& wave);

// Outputs of the motor estimate of a zt410 module.
struct MotorEstimate {
    double FREAL = 0.0;  // supply frequency, Hz
    double Amp_Freal = 0.0;
    double SAD = 0.0;    // slip
    double SPEED = 0.0;  // rotor speed, rpm
    double side_lines_1[4] = {};
    double side_lines_2[4] = {};
};

// "FREAL", "FRM" (the rotor-frequency field), "SAD" and "SPEED".
void write_motor_estimate(AdapterRun& run, const MotorEstimate& motor);
// The bearing values, then the 1x to 3x lines and the imbalance of each
// axis.
void write_zt410_diagnostics(const vibro_common::VibrationSettings& settings, AdapterRun& run,
                             const vibro_common::BearingResult& bearing, int type_bearing,
                             const vibro_common::RotorLines (&harmonics)[3], const vibro_common::XyzValues& imbalance);

// Status code and word of a zt410 module call: the module's fault and word,
// or base + 1 and the word 0x40000000 when a conversion coefficient had to
// be searched in the module parameters (`fallback`); a word of exactly
// 0x100, 0x200 or 0x300 keeps the base code. The running-level gate's bit
// is kept in the word in either case and left out of that comparison.
std::pair<uint32_t, uint32_t> zt410_status(bool fallback, uint32_t fault, uint32_t status_bits, uint32_t base);

// "Lv: " + Lv + ", Lm: " + Lm + "\n".
std::string record_lengths_line(std::size_t Lv, std::size_t Lm);

}  // namespace adapters
