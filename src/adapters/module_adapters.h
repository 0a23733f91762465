// The module adapters: each gathers the waveforms, readings and calibration
// settings of a packet from the packet as read and the control-point view,
// calls the numeric module of its module type where there is one, and
// returns its outputs as named values, results, defects and notification
// requests, saying whether it calculated; a refusal is logged.
#pragma once

#include "types/DataParsing.h"
#include "types/adapter_output.h"
#include "types/control_point_view.h"

class PrintLog;

AdapterOutput computeModule1(const DataParsing& packet, const ControlPointView& view,
                             PrintLog& log);  // module types 1 and 9
AdapterOutput computeModule2(const DataParsing& packet, const ControlPointView& view,
                             PrintLog& log);  // pressure series
AdapterOutput computeModule3(const DataParsing& packet, const ControlPointView& view, PrintLog& log);  // electrical
AdapterOutput computeModule5(const DataParsing& packet, const ControlPointView& view, PrintLog& log);
AdapterOutput computeModule6(const DataParsing& packet, const ControlPointView& view, PrintLog& log);
AdapterOutput computeModule6_single(const DataParsing& packet, const ControlPointView& view,
                                    PrintLog& log);  // one axis: multichannel 6 and type 12
AdapterOutput computeModule7(const DataParsing& packet, const ControlPointView& view, PrintLog& log);
AdapterOutput computeModule8(const DataParsing& packet, const ControlPointView& view,
                             PrintLog& log);  // four temperatures
AdapterOutput computeModule10(const DataParsing& packet, const ControlPointView& view, PrintLog& log);
AdapterOutput computeModule11(const DataParsing& packet, const ControlPointView& view,
                              PrintLog& log);  // temperature series
AdapterOutput computeModule101(const DataParsing& packet, const ControlPointView& view, PrintLog& log);
AdapterOutput computeModule102(const DataParsing& packet, const ControlPointView& view, PrintLog& log);
AdapterOutput computeModule103(const DataParsing& packet, const ControlPointView& view, PrintLog& log);  // temperature
AdapterOutput computeModule104(const DataParsing& packet, const ControlPointView& view, PrintLog& log);  // humidity
AdapterOutput computeModule105(const DataParsing& packet, const ControlPointView& view, PrintLog& log);  // pressure
AdapterOutput computeModule106(const DataParsing& packet, const ControlPointView& view,
                               PrintLog& log);  // valve position
