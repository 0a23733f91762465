// The adapter of every module type the service processes, for the pipeline.
#pragma once

#include "pipeline/adapter_table.h"

// Module type to its adapters, with the packet types each serves.
AdapterTable module_adapters();
