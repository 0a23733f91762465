// Whether the service processes a packet, and the packet's log text.
#pragma once

#include <string>

#include "types/DataParsing.h"
#include "types/module_type.h"

class PrintLog;

// Whether the service processes this pair of packet and module type: a
// parameter packet (200, 201) of any module, or a packet type that the
// module type's row admits.
bool processed_pair(const ModuleTypes& types, int type_param, int type_mod);
// Packet acceptance: its pair processed; a refused measurement packet is
// logged.
bool verify(const DataParsing& packet, const ModuleTypes& types, PrintLog& log);
// " <receipt> source: S, mod: M, param: P", with the telemetry values of a
// telemetry packet that has all four.
std::string print(const DataParsing& packet);
