#include "func/time_text.h"

#include <ctime>
#include <iomanip>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

std::string format_time(int mode, const std::tm& t) {
    std::string text =
        std::to_string(t.tm_year + 1900) + "-" + std::to_string(t.tm_mon + 1) + "-" + std::to_string(t.tm_mday);
    if (mode == 1)
        text += "-" + std::to_string(t.tm_hour) + "-" + std::to_string(t.tm_min) + "-" + std::to_string(t.tm_sec);
    else if (mode == 2)
        text += " " + std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min) + ":" + std::to_string(t.tm_sec);
    return text;
}

// An instant beyond the years the system can break down gives the empty text.
std::string format_utc(int mode, std::time_t instant) {
    std::tm t{};
    if (gmtime_r(&instant, &t) == nullptr) return std::string();
    return format_time(mode, t);
}

// Seconds east of UTC named by an offset text: the hours before the last
// colon with their sign, the minutes after it with the same sign
// ("-3:30" is -3 h -30 min). Nothing for a text without a colon or with a
// part that is not an integer.
std::optional<int64_t> offset_seconds(const std::string& utc) {
    const auto colon = utc.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    try {
        const int64_t hours = std::stoi(utc.substr(0, colon));
        const bool signed_text = !utc.empty() && (utc[0] == '+' || utc[0] == '-');
        const std::string minutes_text = (signed_text ? utc.substr(0, 1) : std::string()) + utc.substr(colon + 1);
        const int64_t minutes = std::stoi(minutes_text);
        return hours * 3600 + minutes * 60;
    } catch (const std::logic_error&) {  // invalid_argument, out_of_range
        return std::nullopt;
    }
}

}  // namespace

std::string time_now(int mode, std::string utc) {
    const std::time_t now = std::time(nullptr);
    if (utc.empty()) {
        std::tm t{};
        localtime_r(&now, &t);
        return format_time(mode, t);
    }
    return format_utc(mode, now + offset_seconds(utc).value_or(0));
}

std::string time_now(int mode) { return format_utc(mode, std::time(nullptr)); }

std::string sec_to_string(long seconds) { return format_utc(2, static_cast<std::time_t>(seconds)); }

std::chrono::system_clock::time_point stringToDateTime(const std::string& text) {
    std::tm t{};
    std::istringstream in(text);
    in >> std::get_time(&t, "%Y-%m-%d %H:%M:%S");
    t.tm_isdst = 0;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

int64_t stringToSec(const std::string& text, const std::string& format) {
    std::tm t{};
    strptime(text.c_str(), format.c_str(), &t);
    t.tm_isdst = 0;
    return static_cast<int64_t>(std::mktime(&t));
}
