// The module adapters: each gathers the waveforms, readings and calibration
// settings of a packet from its record, calls the numeric module of its
// module type where there is one, and maps its outputs to the record's named
// values, results, defects and notification requests. Each returns whether
// it appended a result; a refusal is logged.
#pragma once

#include "types/DataParsing.h"

class PrintLog;

bool computeModule1(DataParsing& parsing, PrintLog& log);  // module types 1 and 9
bool computeModule2(DataParsing& parsing, PrintLog& log);  // pressure series
bool computeModule3(DataParsing& parsing, PrintLog& log);  // electrical
bool computeModule5(DataParsing& parsing, PrintLog& log);
bool computeModule6(DataParsing& parsing, PrintLog& log);
bool computeModule6_single(DataParsing& parsing, PrintLog& log);  // one axis: multichannel 6 and type 12
bool computeModule7(DataParsing& parsing, PrintLog& log);
bool computeModule8(DataParsing& parsing, PrintLog& log);  // four temperatures
bool computeModule10(DataParsing& parsing, PrintLog& log);
bool computeModule11(DataParsing& parsing, PrintLog& log);  // temperature series
bool computeModule101(DataParsing& parsing, PrintLog& log);
bool computeModule102(DataParsing& parsing, PrintLog& log);
bool computeModule103(DataParsing& parsing, PrintLog& log);  // temperature
bool computeModule104(DataParsing& parsing, PrintLog& log);  // humidity
bool computeModule105(DataParsing& parsing, PrintLog& log);  // pressure
bool computeModule106(DataParsing& parsing, PrintLog& log);  // valve position
