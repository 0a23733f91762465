// Names of the service's log files in the working directory. Parts taken
// from outside (database name, receipt times) keep only [A-Za-z0-9._-]:
// blanks and colons become "-", other characters are dropped, so a name can
// never leave the working directory.
#pragma once

#include <cstdint>
#include <string>

// db_name "_c" id "_" start time ".log"; the id as an unsigned decimal.
std::string main_log_name(const std::string& db_name, int32_t vsk_id, const std::string& start_time);
// The same with "_error.log" in place of ".log".
std::string error_log_name(const std::string& db_name, int32_t vsk_id, const std::string& start_time);
// db_name "_" first receipt "_" last receipt "_" now ".log".
std::string worker_log_name(const std::string& db_name, const std::string& first_receipt,
                            const std::string& last_receipt, const std::string& now);
