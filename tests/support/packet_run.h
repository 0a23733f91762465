// A packet as read beside what its adapter runs found, as one record for
// the tests that look at both.
#pragma once

#include "types/DataParsing.h"
#include "types/packet_results.h"

struct PacketRun : DataParsing, PacketResults {
    PacketRun() = default;
    explicit PacketRun(DataParsing packet) : DataParsing(std::move(packet)) {}
};
