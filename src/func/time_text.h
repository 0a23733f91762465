// Date-time texts. The texts the service makes carry no zero padding:
//   mode 1: year-month-day-hour-minute-second (file names, error-log lines)
//   mode 2: year-month-day hour:minute:second (times sent to the database)
//   other : year-month-day
// An offset text ("+0:00", "+3:00", "-3:30") names a distance from UTC; the
// empty offset text means local time.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// Current time in the form of `mode`: local time for an empty offset text,
// else UTC moved by the offset. A malformed offset counts as "+0:00".
std::string time_now(int mode, std::string utc);
// Current UTC time in the form of `mode`.
std::string time_now(int mode);
// UTC time of `seconds` since the epoch, mode-2 form; the empty text for an
// instant too far away to break down.
std::string sec_to_string(long seconds);
// A database time "%Y-%m-%d %H:%M:%S" read as local time with the
// daylight-saving flag 0; anything after the seconds is ignored, fields not
// read stay 0, and no failure is reported.
std::chrono::system_clock::time_point stringToDateTime(const std::string& text);
// Seconds since the epoch of `text` read with the strptime `format` as local
// time with the daylight-saving flag 0; no failure is reported.
int64_t stringToSec(const std::string& text, const std::string& format);
