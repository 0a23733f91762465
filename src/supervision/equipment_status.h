// The status of the monitored equipment, from the stored statuses of its
// control points weighted by their significance.
#pragma once

#include "types/Aggregate.h"

class NotificationStore;
class PrintLog;
class StatusStore;

// Mean and maximum of status x KZ over the control points; raises "30"
// for an orange or red equipment. Call at most once per aggregate.
void calculateStatus(Aggregate& aggregate, StatusStore& statuses, NotificationStore& notices);
// The equipment status into its history, logged.
void writeStatus(const Aggregate& aggregate, StatusStore& statuses, PrintLog& log);
