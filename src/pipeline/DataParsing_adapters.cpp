// Adapter of the electrical module.
// NOT YET BUILT: it appends no result and reports false.
#include "pipeline/DataParsing.h"

bool DataParsing::computeModule3(DataMotor*, DataBearing*) { return false; }
