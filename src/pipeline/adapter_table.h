// How the pipeline finds the module adapter of a packet: a table keyed by
// module type, filled by the adapters' floor above and handed in by the
// service, so that the pipeline knows no adapter by name.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "types/DataParsing.h"

class PrintLog;

// One adapter of a module type: whether it serves the packet (its packet
// type, module and current control point), and the adapter, which maps the
// numeric module's outputs into the record's results and named values and
// returns whether it appended a result.
struct AdapterEntry {
    bool (*serves)(const DataParsing& packet);
    bool (*adapter)(DataParsing& packet, PrintLog& log);
};

// The entries of each module type, tried in order: the first that serves
// the packet runs.
using AdapterTable = std::map<int32_t, std::vector<AdapterEntry>>;

// The first entry of the packet's module type that serves it; none when no
// entry does.
const AdapterEntry* adapter_of(const DataParsing& packet, const AdapterTable& adapters);
