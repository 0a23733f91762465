// Adapters of the zt410 vibration modules and of the electrical module.
// NOT YET BUILT: each appends no result and reports false.
#include "pipeline/DataParsing.h"

bool DataParsing::computeModule1(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule3(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule10(DataMotor*, DataBearing*) { return false; }
