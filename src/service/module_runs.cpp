#include "service/module_runs.h"

#include "pipeline/Aggregate.h"
#include "pipeline/DataParsing.h"

void run_for_control_points(DataParsing& parsing, const Aggregate& aggregate, bool notify_defects)
{
    if (aggregate.control_points.empty()) {
        parsing.run(false);
        return;
    }
    for (const control_point& point : aggregate.control_points) {
        parsing.setControlPoint(point);
        parsing.run(true);
        if (notify_defects)
            parsing.control_defects();
    }
}
