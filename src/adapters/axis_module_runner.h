// The one routine that runs a vibration module entry for an adapter: it
// builds the entry's input record from the packet, the control-point view
// and what the adapter gathered (waveforms, rates, scales), calls the entry
// under the guarded call, and maps its outputs into the run: the statistics
// of every axis, the rotor and bearing values, the lines and imbalance of
// each axis, the defects, the log lines of the level gate and of an unknown
// rotor frequency, and the result with the module's fault and status word.
// A type's row says what differs between the module types it serves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adapters/adapter_frame.h"
#include "adapters/module_settings.h"
#include "adapters/vibration_frame.h"
#include "modules/vibro_common/axis_spine.h"
#include "modules/vibro_common/zt410_core.h"
#include "types/DataParsing.h"
#include "types/control_point_view.h"

class PrintLog;

namespace adapters {

// What becomes of the defect words of a module of the shared axis
// evaluation.
enum class ModuleDefects {
    dropped,         // not kept
    before_bearing,  // kept outside statistics-only mode, before the bearing findings (their levels win)
    after_call,      // kept after a completed call, statistics-only mode included (the module's levels win)
};

// What differs between the module types of the shared axis evaluation.
struct AxisModuleType {
    const char* entry;  // the module entry's name, for the log
    vibro_common::AxisSensor sensor;
    // The visualization whose green, yellow and orange thresholds are the
    // velocity limits of the defect rules.
    const char* limits_name;
    ModuleDefects defects;
    // The velocity values of which one above 20 mm/s gives the fault 1
    // (the kw870 models); none: the module's own fault.
    std::vector<std::string> velocity_fault_names;
};

// What the adapter gathered for one call: a waveform per axis, the sampling
// frequency and the scale of each axis (the sensitivity in mV/g, or the
// full scale in g; 1 for the kw87x sensors).
template <int A>
struct AxisModuleInput {
    Waveforms waves;
    double fd = 0.0;
    double scale[A] = {};
};

// Runs the module; false when the call or the mapping of its outputs
// failed (logged), after which nothing is appended.
template <int A>
bool run_axis_module(const AxisModuleType& type, const AxisModuleInput<A>& input, const DataParsing& packet,
                     const ControlPointView& view, const VibrationSettings& settings, PrintLog& log, AdapterRun& run);

// The fault of a kw870 result: 1 when the result's values hold every one of
// `names` and one of them is above 20 mm/s, else `module_fault`.
uint32_t kw870_fault(const AdapterRun& run, const std::vector<std::string>& names, uint32_t module_fault);

// What the adapter of a zt410 module gathered for one call. The entry sets
// NaN samples of the four rows to 0 in place.
struct Zt410Input {
    vibro_common::Zt410Model model;
    coder::array<double, 2>* magnet;
    coder::array<double, 2>* rows[3];
    double Lv = 0.0;
    double fv = 0.0;
    double Lm = 0.0;
    double fm = 0.0;
    double ku = 0.0;        // LIS344 gain divisor; 1 for the IIS3DWB model
    double scale[3] = {};   // LIS344 divisor per axis, or the IIS3DWB full scale (g)
    bool fallback = false;  // a conversion coefficient was searched in the module parameters
};

// Runs a zt410 module: the motor estimate's values, the statistics, the
// diagnostics outside statistics-only mode, the level-gate line and the
// result with the zt410 status (zt410_status).
bool run_zt410_module(const char* entry, const Zt410Input& input, const DataParsing& packet,
                      const ControlPointView& view, const VibrationSettings& settings, PrintLog& log, AdapterRun& run);

}  // namespace adapters
