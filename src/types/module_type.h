// What the service knows of a module type, in one row per type: its name,
// the packet types it admits, its adapters, the numeric entries it calls, the status
// base of its measurements, whether it delivers the equipment's running
// mode, and its telemetry and connectivity rules. The adapters' floor fills
// the registry (adapters/module_registry.h) and the service hands it down
// to the pipeline and the supervision, which read it and name no type.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "types/DataParsing.h"
#include "types/adapter_output.h"
#include "types/control_point_view.h"

class PrintLog;

// An adapter reads the packet as read and the view of one control point
// (the settings it needs are the packet's own: its PARAM_SETTINGS and
// module parameters), logs what it refuses, and returns what it found.
using ModuleAdapter = AdapterOutput (*)(const DataParsing& packet, const ControlPointView& view, PrintLog& log);

// One adapter of a module type: whether it serves the packet (its packet
// type, module and the view's control point), and the adapter.
struct AdapterEntry {
    bool (*serves)(const DataParsing& packet, const ControlPointView& view);
    ModuleAdapter adapter;
};

// Packet types 200 and 201 carry named parameter readings.
bool is_parameter_packet(int type_param);

// The packet types a module type admits: lowest to highest, both included.
struct PacketTypes {
    int low = 0;
    int high = -1;  // none by default
    static constexpr PacketTypes every() {
        return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    }
    bool admits(int type_param) const { return type_param >= low && type_param <= high; }
};

// A numeric entry a module type calls, with its date for the version text.
struct ModuleEntry {
    const char* name;
    const char* date;
};

struct ModuleType {
    // What the metrics label its packets with beside its number: its sensor
    // and, for a vibration module, its model ("vibration_zt430_3").
    const char* name = "";
    // Besides these, the parameter packets (200, 201) pass for every module.
    PacketTypes admitted = {};
    // Tried in order: the first that serves the packet runs.
    std::vector<AdapterEntry> adapters = {};
    std::vector<ModuleEntry> entries = {};
    // Added to the status of a result of a measurement packet (kind 1).
    uint32_t status_base = 0;
    // Its results carry the named value "SPEED" that says whether the
    // equipment runs.
    bool delivers_running_mode = false;
    // Telemetry: a battery voltage of 0 is an error (a module that is
    // powered from the line reports 0).
    bool battery_zero_is_error = true;
    // A lost module leaves its equipment's running mode unknown.
    bool lost_leaves_mode_unknown = false;
};

// Module type to its row.
using ModuleTypes = std::map<int32_t, ModuleType>;

// The row of a module type; none for a type the service does not know.
const ModuleType* module_type(const ModuleTypes& types, int32_t type_mod);
