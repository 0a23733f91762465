#include "func/settings_text.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "func/quoted_text.h"

namespace {

using nlohmann::json;

// The settings texts are read as if each byte were widened to one wide
// character. A byte above 0x7F widens to a character below the blank, which
// no JSON text may hold, so such a text is unparsable as a whole.
std::optional<json> parse_widened(const std::string& text) {
    for (unsigned char c : text)
        if (c > 0x7F) return std::nullopt;
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// A string of the parsed text, narrowed back one byte per character: with
// an ASCII text, any character above 0x7F came from a \u escape and keeps
// the low 8 bits of its code point.
std::string narrow(const std::string& utf8) {
    std::wstring wide;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        wide.push_back(static_cast<wchar_t>(code));
        i += length;
    }
    return wstring_to_string(wide);
}

// Truncation toward zero of a JSON number into an integer type; nothing for
// a number outside the type's range.
template <typename Integer>
std::optional<Integer> truncated(const json& number) {
    const double value = std::trunc(number.get<double>());
    constexpr double low = static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr double high = -low;  // 2^31 or 2^63, the first value out of range
    if (!(value >= low && value < high)) return std::nullopt;
    return static_cast<Integer>(value);
}

const char* const kFailedRaw = "failed to parse settings raw\n";
const char* const kFailedMessage = "failed to parse message settings\n";
const char* const kFailedVsk = "failed to parse vsk settings\n";

void report(const char* message) { std::cout << message << std::flush; }

// The text of an entry's string field: from past the blank and opening
// quote after the colon up to the closing quote before the next comma (or
// the end of the entry). Empty when the key is missing.
std::string string_field(const std::string& entry, const std::string& key) {
    const auto key_at = entry.find(key);
    if (key_at == std::string::npos) return std::string();
    const auto colon = entry.find(':', key_at);
    auto end = entry.find(',', key_at);
    if (end == std::string::npos || end < colon) end = entry.size();
    if (colon == std::string::npos || colon + 3 > entry.size())
        throw std::out_of_range("settings entry without a value for " + key);
    const auto begin = colon + 3;
    return end - 1 > begin ? entry.substr(begin, end - 1 - begin) : std::string();
}

// The entry's "value" as a number; 0 for null or an empty value text. The
// errors keep the conversion's own types and name the entry (`label`) and
// the text that failed.
double value_field(const std::string& entry, const std::string& label) {
    const auto key_at = entry.find("\"value\"");
    if (key_at == std::string::npos) throw std::invalid_argument(label + " has no \"value\"");
    const auto colon = entry.find(':', key_at);
    if (colon == std::string::npos || colon + 2 > entry.size())
        throw std::invalid_argument(label + " has no value after \"value\"");
    const auto comma = entry.find(',', colon);
    const auto begin = colon + 2;
    const std::string text =
        comma == std::string::npos ? entry.substr(begin) : entry.substr(begin, comma > begin ? comma - begin : 0);
    if (text.empty() || text == "null") return 0.0;
    try {
        return std::stod(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(label + ": value is not a number: " + quoted_text(text));
    } catch (const std::out_of_range&) {
        throw std::out_of_range(label + ": value is beyond the range of a double: " + quoted_text(text));
    }
}

}  // namespace

std::string wstring_to_string(const std::wstring& text) {
    std::string narrow_text;
    narrow_text.reserve(text.size());
    for (wchar_t c : text) narrow_text.push_back(static_cast<char>(static_cast<uint32_t>(c) & 0xFF));
    return narrow_text;
}

std::vector<param_setting> parse_param_settings(std::string text) {
    std::vector<param_setting> settings;
    size_t open = 0;
    size_t close = 0;
    // The stored text ends with "}" and the closing bracket: the scan is
    // done once the closing position reaches the last two characters.
    while (text.size() < 2 || close < text.size() - 2) {
        open = text.find('{', open + 1);
        close = text.find('}', close + 1);
        if (open == std::string::npos) throw std::out_of_range("settings text has no further entry");
        const std::string entry =
            close == std::string::npos ? text.substr(open) : text.substr(open, close > open ? close - open : 0);
        param_setting setting;
        setting.name_param = string_field(entry, "\"name_param\"");
        setting.sub_1_packet = string_field(entry, "\"sub_1_packet\"");
        setting.value = value_field(entry, "settings entry " + std::to_string(settings.size() + 1) + " (" +
                                               quoted_text(setting.name_param) + ")");
        settings.push_back(std::move(setting));
    }
    return settings;
}

std::map<std::string, double> json_parse_settings_raw(std::string text) {
    std::map<std::string, double> settings;
    const auto root = parse_widened(text);
    if (!root || !root->is_array()) {
        report(kFailedRaw);
        return settings;
    }
    for (const json& element : *root) {
        if (!element.is_object()) continue;
        const auto name = element.find("name_param");
        const auto value = element.find("value");
        if (name == element.end() || !name->is_string() || value == element.end() || !value->is_number()) continue;
        const std::string key = narrow(name->get<std::string>());
        if (!key.empty()) settings[key] = value->get<double>();
    }
    return settings;
}

std::map<std::string, std::vector<int32_t>> json_parse_message_settings(std::string text, std::string key) {
    std::map<std::string, std::vector<int32_t>> messages;
    const auto root = parse_widened(text);
    if (!root || !root->is_object()) {
        report(kFailedMessage);
        return messages;
    }
    const auto section = root->find(key);
    if (section == root->end() || !section->is_array()) return messages;
    for (const json& element : *section) {
        if (!element.is_object()) continue;
        const auto code = element.find("codeMessage");
        if (code == element.end() || !code->is_string()) continue;
        std::vector<int32_t> recommendations;
        const auto listed = element.find("recommendations");
        if (listed != element.end() && listed->is_array()) {
            for (const json& id : *listed) {
                if (!id.is_number()) continue;
                if (const auto value = truncated<int32_t>(id))
                    recommendations.push_back(*value);
                else
                    report(kFailedMessage);
            }
        }
        messages[narrow(code->get<std::string>())] = std::move(recommendations);
    }
    return messages;
}

void json_parse_vsk_settings(std::string text, std::map<std::string, std::vector<int64_t>>& numbers,
                             std::map<std::string, std::string>& texts, std::map<std::string, bool>& flags) {
    // No settings (an instance row without them, as a new one has) is no
    // text that failed to parse.
    if (text.empty()) return;
    const auto root = parse_widened(text);
    if (!root || !root->is_object()) {
        report(kFailedVsk);
        return;
    }
    for (const auto& [member, value] : root->items()) {
        const std::string name = narrow(member);
        if (value.is_number()) {
            if (const auto number = truncated<int64_t>(value))
                numbers[name] = {*number};
            else
                report(kFailedVsk);
        } else if (value.is_boolean()) {
            flags[name] = value.get<bool>();
        } else if (value.is_string()) {
            texts[name] = narrow(value.get<std::string>());
        } else if (value.is_array()) {
            std::vector<int64_t> list;
            for (const json& element : value) {
                if (!element.is_number()) continue;
                if (const auto number = truncated<int64_t>(element))
                    list.push_back(*number);
                else
                    report(kFailedVsk);
            }
            // An empty list would leave nothing to take as the setting's
            // value: the key stays unset.
            if (!list.empty()) numbers[name] = std::move(list);
        }
    }
}
