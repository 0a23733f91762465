// Telemetry control of a telemetry packet: the module's own reset counter,
// radio level, battery and state word are judged and notified, stored as one
// result and compared with the thresholds of their visualizations.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "func/telemetry_text.h"
#include "log/PrintLog.h"
#include "storage/notification_store.h"
#include "storage/packet_store.h"
#include "storage/result_store.h"
#include "storage/status_store.h"
#include "supervision/message_notices.h"
#include "supervision/telemetry_control.h"

namespace {

// Stored reset counts are capped at this value.
constexpr int32_t kMaxStoredResetCount = 9999;

int32_t stored_reset_count(int32_t count) { return std::min(count, kMaxStoredResetCount); }

int visualization_id_of(const std::vector<visualization>& visualizations, const std::string& name) {
    for (const visualization& v : visualizations) {
        if (v.name_param == name) return v.id;
    }
    return 0;
}

// Level 2 when the value crosses yellow, 3 when it crosses orange; on a scale
// with yellow above orange low values are bad. NaN thresholds never cross.
int threshold_level(float x, float yellow, float orange) {
    int level = 0;
    if (yellow > orange) {
        if (x < yellow) level = 2;
        if (x < orange) level = 3;
    } else {
        if (x > yellow) level = 2;
        if (x > orange) level = 3;
    }
    return level;
}

}  // namespace

bool control_tu(DataParsing& packet, const ModuleTypes& types, PacketStore& packets, ResultStore& results, NotificationStore& notices,
                StatusStore& statuses, PrintLog& log, std::vector<visualization> visualizations) {
    const auto& channels = packet.channels;
    const auto& telemetry = packet.telemetry;
    const int reset_visualization = visualization_id_of(visualizations, "RESET_COUNT");
    // The telemetry's notices: informational, of message type 2.
    Notice raised = notice_of(packet, channels.empty() ? 0 : channels.front().id,
                              channels.empty() ? 0 : channels.front().control_point_id);
    raised.status = 1;
    raised.level = 2;
    bool error = false;

    const auto reset = telemetry.find("RESET_COUNT");
    if (reset != telemetry.end()) {
        const int32_t count = reset->second;
        // The stored counts are capped, so the packet's count is compared capped too.
        const int64_t capped = stored_reset_count(count);
        const int64_t oldest_of_day = results.read_first_value_of_day(reset_visualization, packet.receipt_date);
        if (oldest_of_day > 0 && capped > oldest_of_day + 1) {
            int64_t previous = 0;
            const std::string previous_text = packets.read_previous_telemetry(packet.source, packet.packet_id);
            if (!previous_text.empty()) {
                std::vector<std::string> pieces;
                parsing_tu(previous_text, pieces);
                if (pieces.size() >= 3)
                    previous = telemetry_field(
                        pieces, 2, "the telemetry packet before packet " + std::to_string(packet.packet_id));
            }
            if (previous != 0 && count > previous && !packet.history && !channels.empty()) {
                notices.raise(message_code::kResetCountGrew, raised);
                statuses.setHardwareStatusModule(packet.source, 5);
            }
        }

        const auto rssi = telemetry.find("RSSI");
        if (rssi != telemetry.end() && rssi->second == 0) {
            const int latest = results.read_latest_value(reset_visualization);
            if (latest == capped) {
                log.print("RSSI=0 error, RESET_COUNT did not change\n");
                error = true;
            } else {
                log.print("RSSI=0 not error, RESET_COUNT +1\n");
            }
        }

        const auto battery = telemetry.find("U_BATTERY");
        if (battery != telemetry.end()) {
            const ModuleType* type = module_type(types, packet.type_mod);
            const bool zero_is_error = type == nullptr || type->battery_zero_is_error;
            if (zero_is_error && battery->second == 0) {
                log.print("error: TU param U_BATTERY= 0\n");
                error = true;
            }
            if (battery->second < 0 || count < 0) {
                log.print("error: TU < 0\n");
                error = true;
            }
        }
    }

    if (error && !packet.history && !channels.empty()) {
        notices.raise(message_code::kTelemetryError, raised);
        statuses.setHardwareStatusModule(packet.source, 6);
    }

    const auto state = telemetry.find("STATE");
    if (state != telemetry.end() && state->second != 0) {
        // Raised also while reprocessing.
        raised.additional_info = std::to_string(packet.source);
        notices.raise(message_code::kModuleStateNotZero, raised);
    }
    return !error;
}

void write_tu_msg(DataParsing& packet, ResultStore& results, NotificationStore& notices, PrintLog& log,
                  std::vector<visualization> visualizations) {
    const auto& telemetry = packet.telemetry;
    calc_result result;
    result.param_info_id = packet.packet_id;
    result.receipt_date = packet.receipt_date;
    result.source = packet.source;
    if (!visualizations.empty()) {
        result.channel = visualizations.front().channel_id;
        result.control_point = visualizations.front().control_point_id;
    }
    result.status_calc = 0;
    result.status_vector = 0;
    result.has_raw_data = false;
    for (const visualization& v : visualizations) {
        if (v.channel_id != result.channel || v.control_point_id != result.control_point) continue;
        const auto value = telemetry.find(v.name_param);
        if (value == telemetry.end()) continue;
        result_param param;
        param.name_param = v.name_param;
        param.visualization_id = v.id;
        param.value =
            static_cast<float>(v.name_param == "RESET_COUNT" ? stored_reset_count(value->second) : value->second);
        result.params.push_back(param);
    }
    store_result_values(results, notices, log, packet.organization_alias, result, packet.history);
    results.writeResultMathHistory(packet.organization_alias, result);
    results.writeLatestData(result);
}

void tu_threshold_control(DataParsing& packet, ResultStore& results, NotificationStore& notices, PrintLog& log,
                          std::vector<visualization> visualizations) {
    const auto& channels = packet.channels;
    const auto& telemetry = packet.telemetry;
    for (const visualization& v : visualizations) {
        const auto messages = corridor_messages(v.message_settings);
        const auto value = telemetry.find(v.name_param);
        if (messages.empty() || !v.corridor_active || value == telemetry.end()) continue;
        const float x = static_cast<float>(value->second);
        const std::string x_text = std::to_string(value->second);
        int level = threshold_level(x, v.yellow, v.orange);

        const bool with_channel = !channels.empty();
        Notice raised = notice_of(packet, with_channel ? channels.front().id : 0,
                                  with_channel ? channels.front().control_point_id : 0);
        if (v.name_param == "U_BATTERY") raised.additional_info = x_text + " %";
        if (v.name_param == "RSSI" && level != 0) {
            // A low radio level counts only when the two readings stored
            // before it were low as well.
            level = 0;
            const std::vector<double> stored = results.read_values_before(v.id, packet.packet_id, 2);
            if (stored.size() == 2) {
                const double newer = stored[0];
                const double older = stored[1];
                if (x < v.yellow && newer < v.yellow && older < v.yellow) level = 2;
                if (x < v.orange && newer < v.orange && older < v.orange) level = 3;
            }
        }
        if (level == 0 || packet.history) continue;

        raised.level = level;
        raise_message_notices(notices, messages, raised, [&](const std::string& code) {
            log.print(false, true, "recommendation for " + v.name_param + ": " + x_text + " error: " + code + "\n");
        });
    }
}
