// Moving medians and trends of stored values. NOT YET BUILT: until the
// averaging and trend code lands, both entries leave the results as they are.
#include "pipeline/DataParsing.h"

void DataParsing::computeMiddle(std::vector<visualization>, int, int) {}

void DataParsing::computeTrend(std::string, int, std::vector<visualization>, int) {}
