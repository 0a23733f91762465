#include "service/error_log.h"

std::string lost_connection_record(const std::string& time, const std::string& what) {
    return time + "  error: broken_connection\n" + what + "\n";
}

std::string statement_error_record(const std::string& time, int32_t id, const std::string& what) {
    return time + " : id= " + std::to_string(id) + "  error: sql_error\n" + what + "\n";
}

std::string other_error_record(const std::string& time, int32_t id, const std::string& what, bool skipped) {
    return time + " : id= " + std::to_string(id) + "  error: exception\n" + what + "\n" +
           (skipped ? "skip current id\n" : "");
}

std::string unknown_error_record(const std::string& time, int32_t id, bool skipped) {
    return time + " : id= " + std::to_string(id) + "  error: unknown error" + (skipped ? ", skip current id\n" : "\n");
}
