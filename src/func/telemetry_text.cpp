#include "func/telemetry_text.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "func/quoted_text.h"
#include "func/settings_text.h"

namespace {

// A telemetry number truncated toward zero, saturated to the 32-bit range.
int32_t saturate_to_int32(double value) {
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    if (value <= low) return std::numeric_limits<int32_t>::min();
    if (value >= high) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(value));
}

}  // namespace

std::map<std::string, int32_t> parse_telemetry(const std::string& text, int32_t packet_id) {
    std::map<std::string, int32_t> telemetry;
    if (text.empty()) return telemetry;
    if (text.find('{') != std::string::npos) {
        constexpr std::pair<const char*, const char*> names[] = {{"temperature", "TEMP"},
                                                                 {"rssi", "RSSI"},
                                                                 {"count0", "RESET_COUNT"},
                                                                 {"battery", "U_BATTERY"},
                                                                 {"state", "STATE"}};
        const auto parsed = json_parse_settings_raw(text);
        for (const auto& [json_name, name] : names) {
            const auto it = parsed.find(json_name);
            if (it != parsed.end() && !std::isnan(it->second)) telemetry[name] = saturate_to_int32(it->second);
        }
        return telemetry;
    }
    std::vector<std::string> pieces;
    parsing_tu(text, pieces);
    if (pieces.size() <= 3) return telemetry;
    const std::string owner = "packet " + std::to_string(packet_id);
    for (std::size_t field = 0; field < std::size(kTelemetryFields); ++field)
        telemetry[kTelemetryFields[field]] = telemetry_field(pieces, field, owner);
    return telemetry;
}

// The conversion's own error type is kept; only its message gains the field,
// the packet and the text.
int32_t telemetry_field(const std::vector<std::string>& pieces, std::size_t field, const std::string& owner) {
    const std::string& text = pieces.at(field);
    const std::string named =
        "telemetry field " + std::to_string(field + 1) + " (" + kTelemetryFields[field] + ") of " + owner;
    try {
        return std::stoi(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(named + " is not a number: " + quoted_text(text));
    } catch (const std::out_of_range&) {
        throw std::out_of_range(named + " is not a 32-bit number: " + quoted_text(text));
    }
}

void parsing_tu(std::string text, std::vector<std::string>& list) {
    for (;;) {
        const auto semicolon = text.find(';');
        if (semicolon == std::string::npos) {
            if (list.size() == 3) list.push_back(text);
            return;
        }
        list.push_back(text.substr(0, semicolon));
        text.erase(0, semicolon + 1);
    }
}
