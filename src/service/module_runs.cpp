#include "service/module_runs.h"

#include "pipeline/Aggregate.h"
#include "pipeline/DataParsing.h"

PacketOutcome admission(DataParsing& parsing, const Aggregate& aggregate)
{
    if (!parsing.verify())
        return PacketOutcome::rejected;
    return aggregate.no_channels ? PacketOutcome::no_channel : PacketOutcome::none;
}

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

PacketOutcome run_outcome(const DataParsing& parsing)
{
    return parsing.invalid || parsing.results.empty() ? PacketOutcome::rejected : PacketOutcome::stored;
}
