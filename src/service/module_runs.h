// The module run of a decoded measurement packet, shared by the main loop
// and the recalculation worker.
#pragma once

class Aggregate;
class DataParsing;

// One run per control point of the aggregate, in its order, or one run
// without a control point when it has none. With `notify_defects`, each run
// for a control point is followed by its defect notifications.
void run_for_control_points(DataParsing& parsing, const Aggregate& aggregate, bool notify_defects);
