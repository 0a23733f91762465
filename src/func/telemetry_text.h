// The telemetry text a module sends with a packet (column TU_ERROR): a JSON
// array of {"name_param", "value"} entries, or four numbers separated by
// ";" in the order TEMP, RSSI, RESET_COUNT, U_BATTERY.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Names of the fields of a ';' telemetry text, in their order.
inline constexpr const char* kTelemetryFields[] = {"TEMP", "RSSI", "RESET_COUNT", "U_BATTERY"};

// Splits a ';'-separated telemetry text, appending the pieces to `list`.
void parsing_tu(std::string text, std::vector<std::string>& list);
// Telemetry values by name from a TU_ERROR text (JSON or ';' form); a
// ';' field that is no 32-bit number raises an error naming the field
// and the packet.
std::map<std::string, int32_t> parse_telemetry(const std::string& text, int32_t packet_id);
// Field `field` (from 0) of a split ';' telemetry text of the packet that
// `owner` describes; a field that is no 32-bit number raises the
// conversion's error, its message naming the field, the owner and the text.
int32_t telemetry_field(const std::vector<std::string>& pieces, std::size_t field, const std::string& owner);
