// The storing of a result's values that every writer of results shares.
#pragma once

#include <string>

#include "types/types.h"

class NotificationStore;
class PrintLog;
class ResultStore;

// Stores the result's values in RESULT_BASE (replacing stored ones with
// `check`). A value the database already holds for its visualization and
// receipt time is a duplicate: it is logged and notified ("27") and the
// result's other values are stored all the same.
void store_result_values(ResultStore& results, NotificationStore& notices, PrintLog& log,
                         const std::string& organization_alias, const calc_result& result, bool check);
