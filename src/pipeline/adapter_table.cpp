#include "pipeline/adapter_table.h"

const AdapterEntry* adapter_of(const DataParsing& packet, const ControlPointView& view, const AdapterTable& adapters) {
    const auto entries = adapters.find(packet.type_mod);
    if (entries == adapters.end()) return nullptr;
    for (const AdapterEntry& entry : entries->second)
        if (entry.serves(packet, view)) return &entry;
    return nullptr;
}
