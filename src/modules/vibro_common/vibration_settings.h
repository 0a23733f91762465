// The settings of a plant that change how the vibration modules evaluate a
// packet, carried whole from the packet to the evaluation (the electrical
// module reads its supply and zoom method). Their defaults are the modules'
// own behaviour: an evaluation given none keeps every bit it had before the
// settings existed. The service reads them from the packet through the table
// of module settings (adapters/module_settings.cpp), which gives each its
// key, unit, accepted values and meaning; a test or a benchmark that needs
// one hands it to the shared evaluation.
#pragma once

namespace vibro_common {

struct VibrationSettings {
    double level_gate = 0.0;
    double supply_hz = 50.0;
    double bearing_method = 0.0;
    double rotor_search = 0.0;
    double shaft_min_hz = 0.0;
    double shaft_max_hz = 0.0;
    double zoom_method = 0.0;
    double shaft_hz = 0.0;
    double bearing_prominence = 0.0;  // read by the adapters' bearing defect codes

    bool operator==(const VibrationSettings&) const = default;
};

}  // namespace vibro_common
