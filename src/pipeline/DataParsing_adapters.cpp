// Adapters of the vibration modules. NOT YET BUILT: until
// their numeric modules land, each appends no result and reports false.
#include "pipeline/DataParsing.h"

bool DataParsing::computeModule1(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule5(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule6(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule6_single(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule7(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule10(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule101(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule102(DataMotor*, DataBearing*) { return false; }
