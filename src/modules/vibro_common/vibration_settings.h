// The settings of a plant that change how the vibration modules evaluate a
// packet. Their defaults are the modules' own behaviour: an evaluation
// given none keeps every bit it had before the settings existed. The
// service reads them from the packet (adapters/module_settings.h); a test
// or a benchmark that needs one hands it to the shared evaluation.
#pragma once

namespace vibro_common {

struct VibrationSettings {
    double level_gate = 0.0;      // running-level gate, mm/s; 0: the module's built-in gate (level_gate.h)
    double supply_hz = 50.0;      // mains frequency, Hz: 60, or 50 for any other value
    double bearing_method = 0.0;  // 1 zoom DFT, 2 envelope, 3 prewhitened envelope; else the option word's
    double rotor_search = 0.0;    // 1: the converter-fed search by the shaft's whole family (option_word.h)
    double shaft_min_hz = 0.0;    // the family search's shaft-speed range; 0: the band of p
    double shaft_max_hz = 0.0;
    double zoom_method = 0.0;  // 2 chirp-z, 3 chirp-z and mixed radix; else the direct zoom-DFT sums
    double shaft_hz = 0.0;     // the plant's constant shaft speed for the family search; 0: none
};

}  // namespace vibro_common
