// The registry of the module types the service processes: one row per type
// (types/module_type.h), with its adapters.
#pragma once

#include "types/module_type.h"

ModuleTypes module_registry();
