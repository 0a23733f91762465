// Readers of packets, their raw rows and the stored value histories.
#include "storage/WorkPostgreSQL.h"
#include "storage/stored_values.h"

using storage::read_number;
using storage::read_text;

namespace {

// The eight columns of a packet from SOURCE on, starting at `first`.
void read_packet(const pqxx::row& row, int first, param_info& packet) {
    read_number(row[first], packet.source);
    read_number(row[first + 1], packet.type_mod);
    read_number(row[first + 2], packet.type_param);
    packet.receipt_date = read_text(row[first + 3]);
    packet.tu_error = read_text(row[first + 4]);
    packet.param_settings = read_text(row[first + 5]);
    packet.module_config = read_text(row[first + 6]);
    read_number(row[first + 7], packet.kind);
}

}  // namespace

void WorkPostgreSQL::readParamInfo(int id, param_info& packet) {
    const std::string sql = "SELECT SOURCE, TYPE_MOD, TYPE_PARAM, RECEIPT_DATE, TU_ERROR, PARAM_SETTINGS, "
                            "MODULE_CONFIG, KIND FROM PARAM_INFO WHERE ID=" +
                            std::to_string(id);
    log->print(false, true, "reading data: ID = " + std::to_string(id) + "\n");
    for (const auto& row : read(sql)) {
        read_packet(row, 0, packet);
        packet.id = id;
    }
}

void WorkPostgreSQL::readParamInfo(long source, std::string time_from, std::string time_to,
                                   std::vector<param_info>& packets) {
    const std::string condition = source == 0 ? "" : "SOURCE=" + std::to_string(source) + " AND ";
    const pqxx::result rows = read("SELECT ID, SOURCE, TYPE_MOD, TYPE_PARAM, RECEIPT_DATE, TU_ERROR, PARAM_SETTINGS, "
                                   "MODULE_CONFIG, KIND FROM PARAM_INFO WHERE " +
                                   condition + "type_param<>0 AND RECEIPT_DATE>'" + quoted(time_from) +
                                   "' AND RECEIPT_DATE<'" + quoted(time_to) + "' ORDER BY RECEIPT_DATE");
    for (const auto& row : rows) {
        param_info packet;
        read_number(row[0], packet.id);
        read_packet(row, 1, packet);
        packets.push_back(std::move(packet));
    }
}

void WorkPostgreSQL::readRaw(int param_info_id, std::vector<raw>& raws) {
    const pqxx::result rows = read("SELECT param_type_id, c_type, sub_channel, data, settings FROM fu_raw WHERE "
                                   "param_info_id=" +
                                   std::to_string(param_info_id));
    for (const auto& row : rows) {
        raw r;
        read_number(row[0], r.param_type_id);
        read_number(row[1], r.c_type);
        r.sub_channel = read_text(row[2]);
        r.data = read_text(row[3]);
        r.settings = read_text(row[4]);
        raws.push_back(std::move(r));
    }
}

// The history readers empty every list they fill, so that the lists stay
// parallel: index i of each list belongs to the same row.

void WorkPostgreSQL::getArrayResult(std::string condition, std::string column, std::vector<std::string>& receipt_dates,
                                    std::vector<long>& ids, std::vector<double>& values) {
    const pqxx::result rows = read("SELECT ID, RECEIPT_DATE, " + column + " FROM RESULT_BASE " + condition);
    receipt_dates.clear();
    ids.clear();
    values.clear();
    for (const auto& row : rows) {
        ids.push_back(storage::number_or_zero<long>(row[0]));
        receipt_dates.push_back(read_text(row[1]));
        values.push_back(storage::number_or_zero<double>(row[2]));
    }
}

void WorkPostgreSQL::getArrayResultFRM(std::string condition, std::vector<int>& param_info_ids,
                                       std::vector<double>& values) {
    const pqxx::result rows = read("SELECT PARAM_INFO_ID, VALUE FROM RESULT_BASE " + condition);
    param_info_ids.clear();
    values.clear();
    for (const auto& row : rows) {
        param_info_ids.push_back(storage::number_or_zero<int>(row[0]));
        values.push_back(storage::number_or_zero<double>(row[1]));
    }
}

void WorkPostgreSQL::getArrayResultId(std::string condition, std::string column, std::vector<int>& param_info_ids,
                                      std::vector<std::string>& receipt_dates, std::vector<long>& ids,
                                      std::vector<double>& values) {
    const pqxx::result rows =
        read("SELECT ID, PARAM_INFO_ID, RECEIPT_DATE, " + column + " FROM RESULT_BASE " + condition);
    param_info_ids.clear();
    receipt_dates.clear();
    ids.clear();
    values.clear();
    for (const auto& row : rows) {
        if (row[3].is_null()) continue;
        ids.push_back(storage::number_or_zero<long>(row[0]));
        param_info_ids.push_back(storage::number_or_zero<int>(row[1]));
        receipt_dates.push_back(read_text(row[2]));
        values.push_back(storage::number_or_zero<double>(row[3]));
    }
}

void WorkPostgreSQL::readResult(std::string condition, std::vector<int>& visualization_ids,
                                std::vector<int>& param_info_ids, std::vector<std::string>& receipt_dates,
                                std::vector<long>& ids, std::vector<double>& values) {
    const pqxx::result rows =
        read("SELECT ID, PARAM_INFO_ID, RECEIPT_DATE, VALUE, VISUALIZATION_ID FROM RESULT_BASE " + condition);
    visualization_ids.clear();
    param_info_ids.clear();
    receipt_dates.clear();
    ids.clear();
    values.clear();
    for (const auto& row : rows) {
        ids.push_back(storage::number_or_zero<long>(row[0]));
        param_info_ids.push_back(storage::number_or_zero<int>(row[1]));
        receipt_dates.push_back(read_text(row[2]));
        values.push_back(storage::number_or_zero<double>(row[3]));
        visualization_ids.push_back(storage::number_or_zero<int>(row[4]));
    }
}

int32_t WorkPostgreSQL::read_highest_packet_id() {
    return getValueInt("SELECT ID FROM PARAM_INFO ORDER BY ID DESC LIMIT 1");
}

int32_t WorkPostgreSQL::read_highest_processed_packet_id() {
    return getValueInt("SELECT MAX(param_info_id) FROM MATH_HISTORY");
}

std::string WorkPostgreSQL::read_previous_telemetry(int64_t source, int32_t packet_id) {
    return getValueString(
        "SELECT tu_error FROM param_info WHERE type_param = 0 AND source = " + std::to_string(source) + " AND ID < " +
        std::to_string(packet_id) + " ORDER BY ID DESC LIMIT 1; ");
}

int WorkPostgreSQL::count_recent_packets(int64_t source, const std::string& now, int64_t minutes) {
    return getValueInt("SELECT COUNT(*) FROM PARAM_INFO WHERE SOURCE = " + std::to_string(source) +
                       " AND RECEIPT_DATE >= (TO_TIMESTAMP('" + quoted(now) + "','yy-mm-dd hh24:mi:ss') - INTERVAL '" +
                       std::to_string(minutes) + "' MINUTE)");
}
