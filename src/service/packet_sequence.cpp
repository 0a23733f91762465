#include "service/packet_sequence.h"

#include <algorithm>
#include <vector>

#include "pipeline/Aggregate.h"
#include "Calculation.h"
#include "storage/DataBase.h"
#include "pipeline/DataParsing.h"
#include "pipeline/Module.h"
#include "supervision/ModuleWork.h"
#include "PrintLog.h"
#include "pipeline/Visualization.h"
#include "func/settings_text.h"
#include "func/time_text.h"
#include "service/module_runs.h"

namespace {

const char* const kTimeFormat = "%Y-%m-%d %H:%M:%S";
constexpr int32_t kStatusSlotMs = 10000;
constexpr uint32_t kModuleErrorWordOnly = 0x20000000;

const std::vector<int> kResultTypes{1, 2, 3};
const std::vector<int> kTelemetryTypes{2};
const std::vector<int> kAveragingTypes{1, 3};

struct PacketObjects {
    Module& module;
    Aggregate& aggregate;
    Visualization& visualization;
    DataParsing& parsing;
};

void recover_lost_module(ModuleWork& supervisor, int64_t source)
{
    const auto lost = supervisor.moduleState.find(source);
    if (lost != supervisor.moduleState.end() && lost->second > 0)
        supervisor.setConnectionStatusModule(source, lost->second);
}

bool selected(const PacketServices& services, const PacketPass& pass, const Module& module, int64_t source)
{
    const bool instance_source = services.instance->enableCalcSource(source);
    if (!instance_source)
        services.log->print("module : " + std::to_string(module.id) + " : " + std::to_string(module.source) +
                            " skip\n");
    return pass.source_filter != 0 ? pass.source_filter == source : instance_source;
}

// Raises "13" and marks the module's hardware status for a packet whose
// receipt time cannot be right; true when the packet is to be dropped.
bool fails_time_check(const PacketServices& services, const param_info& packet, const Aggregate& aggregate)
{
    const std::string now = time_now(2, "");
    if (!receipt_time_implausible(now, packet.receipt_date))
        return false;
    services.db->notificationSystemSave("13", packet.source, now, 1, 0, "", 4, aggregate.organization_alias, 0, 0);
    services.db->setHardwareStatusModule(packet.source, 2);
    services.log->print("time is not correct\n");
    return true;
}

PacketOutcome process_telemetry(PacketObjects& objects)
{
    const Aggregate& aggregate = objects.aggregate;
    if (aggregate.channels.empty() || aggregate.control_points.empty())
        return PacketOutcome::no_channel;
    int32_t channel_id = 0;
    int32_t control_point_id = 0;
    const auto first = std::find_if(aggregate.channels.begin(), aggregate.channels.end(),
                                    [](const channel& c) { return c.control_point_id != 0 && c.active; });
    if (first != aggregate.channels.end()) {
        channel_id = first->id;
        control_point_id = first->control_point_id;
    }
    const auto visualizations = objects.visualization.getData(kTelemetryTypes, channel_id, control_point_id);
    if (!objects.parsing.control_tu(visualizations))
        return PacketOutcome::rejected;
    objects.parsing.write_tu_msg(visualizations);
    objects.parsing.tu_threshold_control(visualizations);
    return PacketOutcome::stored;
}

// Index of the last result of each control point.
std::map<int32_t, size_t> last_result_of_each_point(const std::vector<calc_result>& results)
{
    std::map<int32_t, size_t> last;
    for (size_t i = 0; i < results.size(); ++i)
        last[results[i].control_point] = i;
    return last;
}

void write_results(const PacketServices& services, const PacketPass& pass, PacketObjects& objects,
                   const param_info& packet)
{
    DataParsing& parsing = objects.parsing;
    const Aggregate& aggregate = objects.aggregate;
    const Calculation& instance = *services.instance;
    const bool has_points = !aggregate.control_points.empty();
    const auto last = last_result_of_each_point(parsing.results);
    const size_t count = parsing.results.size();
    for (size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        const int32_t channel_id = parsing.results[i].channel;
        const int32_t point_id = parsing.results[i].control_point;
        parsing.updateLatest(index, objects.visualization.getData(kResultTypes, channel_id, point_id));
        services.log->print(true, false, parsing.print_result(parsing.results[i]));
        parsing.write(parsing.results[i]);
        if (instance.kafka_enable && !pass.reprocessing)
            parsing.write_kafka(parsing.results[i], instance.kafka_topic, instance.kafka_client_id);
        const bool last_of_point = last.at(point_id) == i;
        if (has_points && last_of_point) {
            const auto averaging = objects.visualization.getData(kAveragingTypes, channel_id, point_id);
            if (pass.window != 0 && pass.averaging_due) {
                const int window = pass.reprocessing && pass.window == 100 ? 10 : pass.window;
                parsing.computeMiddle(averaging, window, index);
            }
            if (!pass.reprocessing &&
                stringToDateTime(aggregate.trend_start) < stringToDateTime(packet.receipt_date))
                parsing.computeTrend(aggregate.trend_start, aggregate.rul_days, averaging, index);
        }
        if (last_of_point && !pass.reprocessing && parsing.results[i].status_calc == 0)
            services.db->writeLatestData(parsing.results[i]);
    }
}

bool takes_status_slot(StatusSlots& slots, int32_t aggregate_id, int32_t pass_clock)
{
    const auto slot = slots.find(aggregate_id);
    const bool takes = slot == slots.end() || static_cast<int64_t>(pass_clock) - slot->second > kStatusSlotMs ||
                       pass_clock < slot->second;
    if (takes)
        slots[aggregate_id] = pass_clock;
    return takes;
}

void report_data_error(const PacketServices& services, const PacketPass& pass, const DataParsing& parsing,
                       const Aggregate& aggregate, const param_info& packet)
{
    if (parsing.results.empty() || pass.reprocessing)
        return;
    const calc_result& first = parsing.results.front();
    if ((first.status_calc != 1 && first.status_calc != 3) || first.status_vector == kModuleErrorWordOnly)
        return;
    services.db->notificationSystemSave("26", packet.source, packet.receipt_date, 1, 0, "", 2,
                                        aggregate.organization_alias, first.channel, first.control_point);
    services.db->setHardwareStatusModule(packet.source, 0);
    services.log->print(std::to_string(packet.source) + " : data error for math block\n");
}

PacketOutcome process_measurement(const PacketServices& services, const PacketPass& pass, PacketObjects& objects,
                                  const param_info& packet, StatusSlots& slots)
{
    DataParsing& parsing = objects.parsing;
    Aggregate& aggregate = objects.aggregate;
    parsing.readData();
    if (parsing.invalid)
        return PacketOutcome::rejected;
    run_for_control_points(parsing, aggregate, !pass.reprocessing && !objects.module.multichannel);
    write_results(services, pass, objects, packet);
    objects.visualization.readData();
    if (packet.kind == 0 && !pass.reprocessing)
        parsing.computeStatus(objects.visualization.getData(kResultTypes));
    if (takes_status_slot(slots, aggregate.id, pass.pass_clock) && !pass.reprocessing &&
        !aggregate.control_points.empty() && packet.kind == 0) {
        aggregate.calculateStatus();
        aggregate.writeStatus();
        services.db->writeStatusAggregate(static_cast<float>(aggregate.status), static_cast<float>(aggregate.status_max),
                                          aggregate.id, aggregate.date);
    }
    report_data_error(services, pass, parsing, aggregate, packet);
    return run_outcome(parsing);
}

}  // namespace

bool receipt_time_implausible(const std::string& local_now, const std::string& receipt_date)
{
    const int64_t behind = stringToSec(local_now, kTimeFormat) - stringToSec(receipt_date, kTimeFormat);
    return behind < -86400 || behind > 946000000;
}

void process_packet(const PacketServices& services, const PacketPass& pass, StatusSlots& slots, PacketEnd& end)
{
    services.log->print("id_current: " + std::to_string(pass.id) + "\n");
    param_info packet;
    services.db->readParamInfo(pass.id, packet);
    recover_lost_module(*services.supervisor, packet.source);
    if (packet.id == 0)
        return;
    end.module_type = packet.type_mod;
    if (!packet.param_settings.empty())
        packet.settings = parse_param_settings(packet.param_settings);

    Module module(services.db, packet.source);
    if (!selected(services, pass, module, packet.source)) {
        end.outcome = PacketOutcome::other_source;
        return;
    }

    Aggregate aggregate(services.db, packet.source, services.log, packet.receipt_date, services.cache);
    Visualization visualization(services.db, packet.source);
    DataParsing parsing(services.db, &module, packet, services.log, pass.reprocessing, &aggregate,
                        visualization.getData(kResultTypes), services.cache);
    services.log->print(parsing.print());
    end.outcome = admission(parsing, aggregate);
    if (end.outcome != PacketOutcome::none)
        return;
    if (packet.source != 0 && !pass.reprocessing && fails_time_check(services, packet, aggregate)) {
        end.outcome = PacketOutcome::implausible_time;
        return;
    }

    PacketObjects objects{module, aggregate, visualization, parsing};
    end.outcome = packet.type_param == 0 ? process_telemetry(objects)
                                         : process_measurement(services, pass, objects, packet, slots);
}
