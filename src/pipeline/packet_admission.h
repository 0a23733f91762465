// Whether the service processes a packet, and the packet's log text.
#pragma once

#include <string>

#include "types/DataParsing.h"

class PrintLog;

// Whether the service processes this pair of packet and module type.
bool processed_pair(int type_param, int type_mod);
// Packet acceptance: its pair processed; a refused measurement packet is
// logged.
bool verify(const DataParsing& packet, PrintLog& log);
// " <receipt> source: S, mod: M, param: P", with the telemetry values of a
// telemetry packet that has all four.
std::string print(const DataParsing& packet);
