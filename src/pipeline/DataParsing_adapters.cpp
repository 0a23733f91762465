// Module adapters. NOT YET BUILT: until the numeric modules and their
// adapters land, every adapter appends no result and reports false.
#include "pipeline/DataParsing.h"

bool DataParsing::computeModule1(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule3(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule5(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule6(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule6_single(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule7(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule10(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule101(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule102(DataMotor*, DataBearing*) { return false; }
bool DataParsing::computeModule2() { return false; }
bool DataParsing::computeModule8() { return false; }
bool DataParsing::computeModule11() { return false; }
bool DataParsing::computeModule103() { return false; }
bool DataParsing::computeModule104() { return false; }
bool DataParsing::computeModule105() { return false; }
bool DataParsing::computeModule106() { return false; }
