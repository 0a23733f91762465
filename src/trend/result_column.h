// Writes per-sample results (moving medians, trends, monotonicities) into a
// column of RESULT_BASE through the scratch table result_temp: one
// truncation, one insertion of all rows, one update joined on visualization
// id and receipt time. The scratch table is the connection's own and is
// emptied at every commit, so the three steps run in one transaction: the
// caller's unit of work when one is open, else a unit of their own.
#pragma once

#include <vector>

#include "types.h"

class DataBase;

enum class ResultColumn { middle, trend, monotone };

// Nothing happens for an empty list. Storage errors reach the caller.
void write_result_column(DataBase* db, ResultColumn column, const std::vector<result_temp>& rows);
