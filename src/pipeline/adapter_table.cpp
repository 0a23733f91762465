#include "pipeline/adapter_table.h"

const AdapterEntry* adapter_of(const DataParsing& packet, const ControlPointView& view, const ModuleTypes& types) {
    const ModuleType* type = module_type(types, packet.type_mod);
    if (type == nullptr) return nullptr;
    for (const AdapterEntry& entry : type->adapters)
        if (entry.serves(packet, view)) return &entry;
    return nullptr;
}

bool has_adapter(const ModuleTypes& types, int32_t type_mod) {
    const ModuleType* type = module_type(types, type_mod);
    return type != nullptr && !type->adapters.empty();
}
