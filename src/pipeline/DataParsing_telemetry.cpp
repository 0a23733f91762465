// Telemetry control of a telemetry packet: the module's own reset counter,
// radio level, battery and state word are judged and notified, stored as one
// result and compared with the thresholds of their visualizations.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/DataBase.h"
#include "pipeline/DataParsing.h"
#include "PrintLog.h"
#include "supervision/message_notices.h"

namespace {

// Stored reset counts are capped at this value.
constexpr int32_t kMaxStoredResetCount = 9999;

int32_t storedResetCount(int32_t count) { return std::min(count, kMaxStoredResetCount); }

// A text for the inside of a quoted literal: every quote and backslash
// doubled, so that the text stays one literal whether or not the server
// treats backslashes as escapes.
std::string literalText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\'' || c == '\\') escaped += c;
        escaped += c;
    }
    return escaped;
}

int visualizationIdOf(const std::vector<visualization>& visualizations, const std::string& name) {
    for (const visualization& v : visualizations) {
        if (v.name_param == name) return v.id;
    }
    return 0;
}

// Level 2 when the value crosses yellow, 3 when it crosses orange; on a scale
// with yellow above orange low values are bad. NaN thresholds never cross.
int thresholdLevel(float x, float yellow, float orange) {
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

bool DataParsing::control_tu(std::vector<visualization> visualizations) {
    const int reset_visualization = visualizationIdOf(visualizations, "RESET_COUNT");
    const int notice_channel = channels.empty() ? 0 : channels.front().id;
    const int notice_control_point = channels.empty() ? 0 : channels.front().control_point_id;
    bool error = false;

    const auto reset = telemetry.find("RESET_COUNT");
    if (reset != telemetry.end()) {
        const int32_t count = reset->second;
        // The stored counts are capped, so the packet's count is compared capped too.
        const int64_t capped = storedResetCount(count);
        const int64_t oldest_of_day = db->getValueInt(
            "SELECT VALUE FROM RESULT_BASE WHERE  VISUALIZATION_ID = " +
            std::to_string(reset_visualization) +
            " AND receipt_date >= (TO_TIMESTAMP('" + literalText(receipt_date) +
            "', 'yyyy-mm-dd hh24:mi:ss.ff6') - INTERVAL '01' DAY) ORDER BY receipt_date ASC LIMIT 1");
        if (oldest_of_day > 0 && capped > oldest_of_day + 1) {
            int64_t previous = 0;
            const std::string previous_text = db->getValueString(
                "SELECT tu_error FROM param_info WHERE type_param = 0 AND source = " +
                std::to_string(source) + " AND ID < " + std::to_string(packet_id) +
                " ORDER BY ID DESC LIMIT 1; ");
            if (!previous_text.empty()) {
                std::vector<std::string> pieces;
                parsing_tu(previous_text, pieces);
                if (pieces.size() >= 3)
                    previous = telemetry_field(pieces, 2, "the telemetry packet before packet " +
                                                              std::to_string(packet_id));
            }
            if (previous != 0 && count > previous && !history && !channels.empty()) {
                db->notificationSystemSave("11", source, receipt_date, 1, 0, "", 2,
                                           organization_alias, notice_channel, notice_control_point);
                db->setHardwareStatusModule(source, 5);
            }
        }

        const auto rssi = telemetry.find("RSSI");
        if (rssi != telemetry.end() && rssi->second == 0) {
            const int latest = db->getValueInt(
                "SELECT VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = " +
                std::to_string(reset_visualization) + " ORDER BY receipt_date DESC LIMIT 1");
            if (latest == capped) {
                logger->print("RSSI=0 error, RESET_COUNT did not change\n");
                error = true;
            } else {
                logger->print("RSSI=0 not error, RESET_COUNT +1\n");
            }
        }

        const auto battery = telemetry.find("U_BATTERY");
        if (battery != telemetry.end()) {
            if (type_mod != 3 && battery->second == 0) {
                logger->print("error: TU param U_BATTERY= 0\n");
                error = true;
            }
            if (battery->second < 0 || count < 0) {
                logger->print("error: TU < 0\n");
                error = true;
            }
        }
    }

    if (error && !history && !channels.empty()) {
        db->notificationSystemSave("29", source, receipt_date, 1, 0, "", 2, organization_alias,
                                   notice_channel, notice_control_point);
        db->setHardwareStatusModule(source, 6);
    }

    const auto state = telemetry.find("STATE");
    if (state != telemetry.end() && state->second != 0) {
        // Raised also while reprocessing.
        db->notificationSystemSave("4", source, receipt_date, 1, 0, std::to_string(source), 2,
                                   organization_alias, notice_channel, notice_control_point);
    }
    return !error;
}

void DataParsing::write_tu_msg(std::vector<visualization> visualizations) {
    calc_result result;
    result.param_info_id = packet_id;
    result.receipt_date = receipt_date;
    result.source = source;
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
        param.value = static_cast<float>(
            v.name_param == "RESET_COUNT" ? storedResetCount(value->second) : value->second);
        result.params.push_back(param);
    }
    db->writeResultBase(organization_alias, result, history);
    db->writeResultMathHistory(organization_alias, result);
    db->writeLatestData(result);
}

void DataParsing::tu_threshold_control(std::vector<visualization> visualizations) {
    for (const visualization& v : visualizations) {
        const auto messages = corridorMessages(v.message_settings);
        const auto value = telemetry.find(v.name_param);
        if (messages.empty() || !v.corridor_active || value == telemetry.end()) continue;
        const float x = static_cast<float>(value->second);
        const std::string x_text = std::to_string(value->second);
        int level = thresholdLevel(x, v.yellow, v.orange);

        MessageNotice notice;
        if (v.name_param == "U_BATTERY") notice.additional_info = x_text + " %";
        if (v.name_param == "RSSI" && level != 0) {
            // A low radio level counts only when the two readings stored
            // before it were low as well.
            level = 0;
            std::vector<std::vector<double>> stored;
            db->readDataTable("SELECT VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = " +
                                  std::to_string(v.id) + " AND PARAM_INFO_ID < " +
                                  std::to_string(packet_id) +
                                  " ORDER BY PARAM_INFO_ID DESC LIMIT 2",
                              stored);
            if (stored.size() == 2 && !stored[0].empty() && !stored[1].empty()) {
                const double newer = stored[0][0];
                const double older = stored[1][0];
                if (x < v.yellow && newer < v.yellow && older < v.yellow) level = 2;
                if (x < v.orange && newer < v.orange && older < v.orange) level = 3;
            }
        }
        if (level == 0 || history) continue;

        notice.source = source;
        notice.time = receipt_date;
        notice.level = level;
        notice.organization_alias = organization_alias;
        if (!channels.empty()) {
            notice.channel = channels.front().id;
            notice.control_point = channels.front().control_point_id;
        }
        raiseMessageNotices(db, messages, notice, [&](const std::string& code) {
            logger->print(false, true,
                          "recommendation for " + v.name_param + ": " + x_text + " error: " + code +
                              "\n");
        });
    }
}
