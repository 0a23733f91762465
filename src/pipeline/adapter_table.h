// How the pipeline finds the module adapter of a packet: a table keyed by
// module type, filled by the adapters' floor above and handed in by the
// service, so that the pipeline knows no adapter by name.
#pragma once

#include <cstdint>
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

// The entries of each module type, tried in order: the first that serves
// the packet runs.
using AdapterTable = std::map<int32_t, std::vector<AdapterEntry>>;

// The first entry of the packet's module type that serves it; none when no
// entry does.
const AdapterEntry* adapter_of(const DataParsing& packet, const ControlPointView& view, const AdapterTable& adapters);
