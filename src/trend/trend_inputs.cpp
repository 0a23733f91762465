#include "trend/trend_inputs.h"

#include <algorithm>
#include <chrono>

#include "func/quoted_text.h"
#include "func/time_text.h"
#include "log/PrintLog.h"

namespace {

constexpr int64_t kLongestHorizonDays = 24855;
constexpr int64_t kSecondsPerDay = 86400;

// A time text of the database's form: digits and the separators of
// "yyyy-mm-dd hh:mm:ss.ffffff", which reads as a date and time.
bool is_date_time_text(const std::string& text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == ':' || c == ' ' || c == '.';
    });
    return plain && stringToDateTime(text) != stringToDateTime("");
}

}  // namespace

std::optional<std::string> trend_start_date(const std::string& trend_start, PrintLog& log) {
    if (trend_start.empty()) return std::nullopt;
    if (!is_date_time_text(trend_start)) {
        log.print("trend start " + quoted_text(trend_start) + " is not a date and time: not filtered by it\n");
        return std::nullopt;
    }
    return trend_start;
}

double horizon_seconds(int32_t horizon_days, PrintLog& log) {
    if (horizon_days == 0) horizon_days = kDefaultHorizonDays;
    int64_t days = horizon_days;
    if (days > kLongestHorizonDays || days < -kLongestHorizonDays) {
        days = days > 0 ? kLongestHorizonDays : -kLongestHorizonDays;
        log.print("remaining-life horizon of " + std::to_string(horizon_days) + " days cut to " + std::to_string(days) +
                  " days\n");
    }
    return static_cast<double>(days * kSecondsPerDay);
}

int64_t seconds_between(const std::string& from, const std::string& to) {
    return std::chrono::duration_cast<std::chrono::seconds>(stringToDateTime(to) - stringToDateTime(from)).count();
}
