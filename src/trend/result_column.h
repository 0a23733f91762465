// Writes per-sample results (moving medians, trends, monotonicities) into a
// column of RESULT_BASE through the scratch table result_temp: one insertion
// of all rows, one update joined on visualization id and receipt time, one
// truncation. Every thread of every instance shares result_temp, so the
// steps run under its lock on the caller's own connection; the table is
// emptied first, since rows a failed job left behind would otherwise join
// the update.
#pragma once

#include <vector>

#include "types.h"

class DataBase;

enum class ResultColumn { middle, trend, monotone };

// Nothing happens for an empty list. Storage errors reach the caller.
void write_result_column(DataBase* db, ResultColumn column, const std::vector<result_temp>& rows);
