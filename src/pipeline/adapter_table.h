// How the pipeline finds the module adapter of a packet: in the registry of
// module types, filled by the adapters' floor above and handed in by the
// service, so that the pipeline knows no adapter by name.
#pragma once

#include "types/DataParsing.h"
#include "types/control_point_view.h"
#include "types/module_type.h"

// The first adapter of the packet's module type that serves it; none when
// no adapter does.
const AdapterEntry* adapter_of(const DataParsing& packet, const ControlPointView& view, const ModuleTypes& types);
// Whether the registry holds an adapter for a module type.
bool has_adapter(const ModuleTypes& types, int32_t type_mod);
