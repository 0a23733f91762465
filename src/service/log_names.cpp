#include "service/log_names.h"

#include <cctype>

namespace {

std::string file_name_part(const std::string& text) {
    std::string part;
    for (char c : text) {
        if (c == ' ' || c == ':')
            part += '-';
        else if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')
            part += c;
    }
    return part;
}

std::string instance_log_stem(const std::string& db_name, int32_t vsk_id, const std::string& start_time) {
    return file_name_part(db_name) + "_c" + std::to_string(static_cast<uint32_t>(vsk_id)) + "_" +
           file_name_part(start_time);
}

}  // namespace

std::string main_log_name(const std::string& db_name, int32_t vsk_id, const std::string& start_time) {
    return instance_log_stem(db_name, vsk_id, start_time) + ".log";
}

std::string error_log_name(const std::string& db_name, int32_t vsk_id, const std::string& start_time) {
    return instance_log_stem(db_name, vsk_id, start_time) + "_error.log";
}

std::string worker_log_name(const std::string& db_name, const std::string& first_receipt,
                            const std::string& last_receipt, const std::string& now) {
    return file_name_part(db_name) + "_" + file_name_part(first_receipt) + "_" + file_name_part(last_receipt) + "_" +
           file_name_part(now) + ".log";
}
