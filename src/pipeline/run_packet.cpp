#include "pipeline/run_packet.h"

#include <algorithm>
#include <map>
#include <vector>

#include "func/settings_text.h"
#include "func/time_text.h"
#include "log/PrintLog.h"
#include "pipeline/control_point_runs.h"
#include "pipeline/equipment_readers.h"
#include "pipeline/packet_admission.h"
#include "pipeline/raw_rows.h"
#include "pipeline/result_writing.h"
#include "storage/DataBase.h"
#include "supervision/control_point_status.h"
#include "supervision/equipment_status.h"
#include "supervision/telemetry_control.h"
#include "trend/packet_jobs.h"

namespace {

const char* const kTimeFormat = "%Y-%m-%d %H:%M:%S";
constexpr uint32_t kModuleErrorWordOnly = 0x20000000;

const std::vector<int> kResultTypes{1, 2, 3};
const std::vector<int> kTelemetryTypes{2};
const std::vector<int> kAveragingTypes{1, 3};

// What the stages share.
struct Stages {
    const PacketRunMode& mode;
    DataBase& db;
    const ModuleTypes& types;
    PrintLog& log;
    StatusSlots* slots;  // the main loop's; none for the worker
};

bool selected(const Stages& s, const Module& module, int64_t source) {
    return s.mode.owns(source, module.id);
}

// Raises "13" and marks the module's hardware status for a packet whose
// receipt time cannot be right; true when the packet is to be dropped.
bool fails_time_check(const Stages& s, const DataParsing& packet) {
    const std::string now = time_now(2, "");
    if (!receipt_time_implausible(now, packet.receipt_date)) return false;
    Notice raised = notice_of(packet, 0, 0);
    raised.time = now;
    raised.status = 1;
    raised.level = 4;
    s.db.raise(message_code::kReceiptTimeImplausible, raised);
    s.db.setHardwareStatusModule(packet.source, 2);
    s.log.print("time is not correct\n");
    return true;
}

PacketOutcome admission(const Stages& s, const DataParsing& packet) {
    if (!verify(packet, s.types, s.log)) return PacketOutcome::rejected;
    if (packet.aggregate.no_channels) return PacketOutcome::no_channel;
    if (packet.source != 0 && !s.mode.reprocessing() && fails_time_check(s, packet))
        return PacketOutcome::implausible_time;
    return PacketOutcome::none;
}

PacketOutcome process_telemetry(const Stages& s, DataParsing& packet, const Visualization& shown) {
    const Aggregate& aggregate = packet.aggregate;
    if (aggregate.channels.empty() || aggregate.control_points.empty()) return PacketOutcome::no_channel;
    int32_t channel_id = 0;
    int32_t control_point_id = 0;
    const auto first = std::find_if(aggregate.channels.begin(), aggregate.channels.end(),
                                    [](const channel& c) { return c.control_point_id != 0 && c.active; });
    if (first != aggregate.channels.end()) {
        channel_id = first->id;
        control_point_id = first->control_point_id;
    }
    const auto visualizations = shown.getData(kTelemetryTypes, channel_id, control_point_id);
    if (!control_tu(packet, s.types, s.db, s.db, s.db, s.db, s.log, visualizations)) return PacketOutcome::rejected;
    write_tu_msg(packet, s.db, s.db, s.log, visualizations);
    tu_threshold_control(packet, s.db, s.db, s.log, visualizations);
    return PacketOutcome::stored;
}

// Index of the last result of each control point.
std::map<int32_t, size_t> last_result_of_each_point(const std::vector<calc_result>& results) {
    std::map<int32_t, size_t> last;
    for (size_t i = 0; i < results.size(); ++i) last[results[i].control_point] = i;
    return last;
}

void write_results(const Stages& s, const DataParsing& packet, PacketResults& found, const Visualization& shown) {
    const PacketRunMode& mode = s.mode;
    const Aggregate& aggregate = packet.aggregate;
    const bool has_points = !aggregate.control_points.empty();
    const auto last = last_result_of_each_point(found.results);
    const size_t count = found.results.size();
    for (size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        calc_result& result = found.results[i];
        const int32_t channel_id = result.channel;
        const int32_t point_id = result.control_point;
        updateLatest(result, shown.getData(kResultTypes, channel_id, point_id));
        if (mode.describes_packets()) s.log.print(true, false, print_result(result));
        write(packet, found, result, s.db, s.db, s.log);
        if (mode.message_bus() && !mode.reprocessing())
            write_kafka(result, mode.message_bus()->topic, mode.message_bus()->client_id);
        const bool last_of_point = last.at(point_id) == i;
        if (has_points && (last_of_point || mode.medians_after_every_result())) {
            const auto averaging = shown.getData(kAveragingTypes, channel_id, point_id);
            if (mode.median_window() != 0)
                updateLatest(result, computeMiddle(packet, found, s.db, s.log, averaging, mode.median_window(), index));
            if (!mode.reprocessing() && last_of_point &&
                stringToDateTime(aggregate.trend_start) < stringToDateTime(packet.receipt_date))
                updateLatest(result, computeTrend(packet, found, s.db, s.db, s.log, aggregate.trend_start,
                                                  aggregate.rul_days, averaging, index));
        }
        if (last_of_point && !mode.reprocessing() && result.status_calc == 0) s.db.writeLatestData(result);
    }
}

void write_equipment_status(const Stages& s, DataParsing& packet) {
    // The slot is taken whatever follows: a reprocessed packet spends it too.
    if (s.slots == nullptr || !s.slots->take(packet.aggregate.id, s.mode.pass_clock())) return;
    Aggregate& aggregate = packet.aggregate;
    if (s.mode.reprocessing() || aggregate.control_points.empty() || packet.packet.kind != 0) return;
    calculateStatus(aggregate, s.db, s.db);
    writeStatus(aggregate, s.db, s.log);
    s.db.writeStatusAggregate(static_cast<float>(aggregate.status), static_cast<float>(aggregate.status_max),
                              aggregate.id, aggregate.date);
}

void report_data_error(const Stages& s, const DataParsing& packet, const PacketResults& found) {
    if (found.results.empty() || s.mode.reprocessing()) return;
    const calc_result& first = found.results.front();
    if ((first.status_calc != 1 && first.status_calc != 3) || first.status_vector == kModuleErrorWordOnly) return;
    Notice raised = notice_of(packet, first.channel, first.control_point);
    raised.status = 1;
    raised.level = 2;
    s.db.raise(message_code::kModuleDataError, raised);
    s.db.setHardwareStatusModule(packet.source, 0);
    s.log.print(std::to_string(packet.source) + " : data error for math block\n");
}

PacketOutcome process_measurement(const Stages& s, DataParsing& packet, Visualization& shown) {
    readData(packet, s.db, s.log);
    if (packet.invalid) return PacketOutcome::rejected;
    // A live run notifies each control point's defects, unless the module
    // is multichannel.
    PacketResults found = run_for_control_points(packet, !s.mode.reprocessing() && !packet.module.multichannel,
                                                 RunServices{s.db, s.db, s.db, s.log, s.types});
    write_results(s, packet, found, shown);
    if (!s.mode.reprocessing()) {
        // The statuses judge the latest values just written.
        shown = read_visualizations(s.db, packet.source);
        if (packet.packet.kind == 0)
            computeStatus(packet, found.results, s.db, s.db, s.log, shown.getData(kResultTypes));
    }
    write_equipment_status(s, packet);
    report_data_error(s, packet, found);
    return packet.invalid || found.results.empty() ? PacketOutcome::rejected : PacketOutcome::stored;
}

}  // namespace

bool receipt_time_implausible(const std::string& local_now, const std::string& receipt_date) {
    const int64_t behind = stringToSec(local_now, kTimeFormat) - stringToSec(receipt_date, kTimeFormat);
    return behind < -86400 || behind > 946000000;
}

namespace {

PacketOutcome run_stages(const Stages& s, param_info header) {
    DataBase& db = s.db;
    PrintLog& log = s.log;
    const PacketRunMode& mode = s.mode;
    if (!header.param_settings.empty()) header.settings = parse_param_settings(header.param_settings);
    const Module module = read_module(db, header.source);
    if (!selected(s, module, header.source)) return PacketOutcome::other_source;

    const Aggregate aggregate = read_aggregate(db, log, header.source, header.receipt_date);
    // A telemetry packet is judged by the visualizations' settings alone.
    Visualization shown = header.type_param == 0 ? read_visualization_settings(db, header.source)
                                                 : read_visualizations(db, header.source);
    DataParsing packet =
        open_packet(db, module, std::move(header), mode.reprocessing(), aggregate, shown.getData(kResultTypes));
    if (mode.describes_packets()) log.print(print(packet));
    const PacketOutcome refused = admission(s, packet);
    if (refused != PacketOutcome::none) return refused;
    return packet.type_param == 0 ? process_telemetry(s, packet, shown) : process_measurement(s, packet, shown);
}

}  // namespace

PacketOutcome run_packet(param_info packet, const PacketRunMode& mode, DataBase& db, const ModuleTypes& types,
                         PrintLog& log, StatusSlots& slots) {
    return run_stages(Stages{mode, db, types, log, &slots}, std::move(packet));
}

PacketOutcome run_packet(param_info packet, const PacketRunMode& mode, DataBase& db, const ModuleTypes& types,
                         PrintLog& log) {
    return run_stages(Stages{mode, db, types, log, nullptr}, std::move(packet));
}
