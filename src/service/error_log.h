// Records of the error log. Each is appended on its own (a LogFile of kind
// error), whether file logging is on or not.
#pragma once

#include <cstdint>
#include <string>

// `time` is the local time of the record in the hyphen-joined form.
std::string lost_connection_record(const std::string& time, const std::string& what);
std::string statement_error_record(const std::string& time, int32_t id, const std::string& what);
// `skipped`: the current id was given up.
std::string other_error_record(const std::string& time, int32_t id, const std::string& what, bool skipped);
std::string unknown_error_record(const std::string& time, int32_t id, bool skipped);
