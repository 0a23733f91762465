// What every trend and forecast job takes from its packet's equipment: the
// trend start that bounds the history read, the forecast horizon, and the
// time between two stored receipt times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class PrintLog;

// The forecast horizon of an aggregate whose horizon reads 0.
inline constexpr int32_t kDefaultHorizonDays = 28;

// The aggregate's trend start as a history bound: none when empty, or, with
// a log line, when it is not a date and time of the database's form.
std::optional<std::string> trend_start_date(const std::string& trend_start, PrintLog& log);

// The forecast horizon in seconds of a horizon in days (0 means 28); a
// horizon beyond 24,855 days, which once had to fit 32 bits in seconds, is
// cut to it with a log line.
double horizon_seconds(int32_t horizon_days, PrintLog& log);

// Whole seconds from one stored receipt time to another, as the time texts
// read (fractions of a second ignored).
int64_t seconds_between(const std::string& from, const std::string& to);
