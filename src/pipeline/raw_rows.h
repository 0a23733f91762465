// Decoding of the packet's FU_RAW rows: waveforms, time-stamped series and
// text rows, each stored as "\x" followed by two hexadecimal digits per
// byte, every number least significant byte first.
#pragma once

#include <string>

#include "types/DataParsing.h"

class PacketStore;
class PrintLog;

// FU_RAW rows of the packet, decoded into samples, series and texts; a
// packet without rows or with a row that is rejected is marked invalid
// (each reason logged).
void readData(DataParsing& packet, PacketStore& packets, PrintLog& log);
// Decodes one row by its form; returns why the row is rejected (its data
// do not fit the form's layout, hold digits that are not hexadecimal or a
// series time without a date), empty when it is accepted.
std::string decode_raw(raw& row);
