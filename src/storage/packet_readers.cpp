// Readers of packets and their raw rows, and the generic readers of stored
// values.
#include "storage/WorkPostgreSQL.h"
#include "storage/stored_values.h"

using storage::integer;
using storage::read_number;
using storage::read_text;
using storage::text;

namespace {

const storage::Statement kReadPacket{
    "readParamInfo", "SELECT SOURCE, TYPE_MOD, TYPE_PARAM, RECEIPT_DATE, TU_ERROR, PARAM_SETTINGS, MODULE_CONFIG, KIND "
                     "FROM PARAM_INFO WHERE ID = $1::integer"};
// Source 0: every source.
const storage::Statement kReadPacketsBetween{
    "readParamInfo_between",
    "SELECT ID, SOURCE, TYPE_MOD, TYPE_PARAM, RECEIPT_DATE, TU_ERROR, PARAM_SETTINGS, MODULE_CONFIG, KIND "
    "FROM PARAM_INFO WHERE ($1::bigint = 0 OR SOURCE = $1::bigint) AND type_param <> 0 "
    "AND RECEIPT_DATE > $2::timestamp AND RECEIPT_DATE < $3::timestamp ORDER BY RECEIPT_DATE"};
const storage::Statement kReadRaw{
    "readRaw",
    "SELECT param_type_id, c_type, sub_channel, data, settings FROM fu_raw WHERE param_info_id = $1::integer"};
const storage::Statement kHighestPacket{"read_highest_packet_id", "SELECT ID FROM PARAM_INFO ORDER BY ID DESC LIMIT 1"};
const storage::Statement kHighestProcessed{"read_highest_processed_packet_id",
                                           "SELECT MAX(param_info_id) FROM MATH_HISTORY"};
const storage::Statement kPreviousTelemetry{
    "read_previous_telemetry",
    "SELECT tu_error FROM param_info WHERE type_param = 0 AND source = $1::bigint AND ID < $2::integer "
    "ORDER BY ID DESC LIMIT 1"};
const storage::Statement kRecentPackets{
    "count_recent_packets",
    "SELECT COUNT(*) FROM PARAM_INFO WHERE SOURCE = $1::bigint AND RECEIPT_DATE >= "
    "(TO_TIMESTAMP($2::text, 'yy-mm-dd hh24:mi:ss') - CAST($3::bigint || ' minute' AS interval))"};

// The eight columns of a packet from SOURCE on.
void read_packet(const pqxx::row& row, param_info& packet) {
    read_number(row["source"], packet.source);
    read_number(row["type_mod"], packet.type_mod);
    read_number(row["type_param"], packet.type_param);
    packet.receipt_date = read_text(row["receipt_date"]);
    packet.tu_error = read_text(row["tu_error"]);
    packet.param_settings = read_text(row["param_settings"]);
    packet.module_config = read_text(row["module_config"]);
    read_number(row["kind"], packet.kind);
}

}  // namespace

void WorkPostgreSQL::readParamInfo(int id, param_info& packet) {
    log->print(false, true, "reading data: ID = " + std::to_string(id) + "\n");
    for (const auto& row : read(kReadPacket, {integer(id)})) {
        read_packet(row, packet);
        packet.id = id;
    }
}

void WorkPostgreSQL::readParamInfo(long source, std::string time_from, std::string time_to,
                                   std::vector<param_info>& packets) {
    for (const auto& row : read(kReadPacketsBetween, {integer(source), text(time_from), text(time_to)})) {
        param_info packet;
        read_number(row["id"], packet.id);
        read_packet(row, packet);
        packets.push_back(std::move(packet));
    }
}

void WorkPostgreSQL::readRaw(int param_info_id, std::vector<raw>& raws) {
    for (const auto& row : read(kReadRaw, {integer(param_info_id)})) {
        raw r;
        read_number(row["param_type_id"], r.param_type_id);
        read_number(row["c_type"], r.c_type);
        r.sub_channel = read_text(row["sub_channel"]);
        r.data = read_text(row["data"]);
        r.settings = read_text(row["settings"]);
        raws.push_back(std::move(r));
    }
}

// The generic readers empty every list they fill, so that the lists stay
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

int32_t WorkPostgreSQL::read_highest_packet_id() { return read_int(kHighestPacket); }

int32_t WorkPostgreSQL::read_highest_processed_packet_id() { return read_int(kHighestProcessed); }

std::string WorkPostgreSQL::read_previous_telemetry(int64_t source, int32_t packet_id) {
    return storage::last_text(read(kPreviousTelemetry, {integer(source), integer(packet_id)}));
}

int WorkPostgreSQL::count_recent_packets(int64_t source, const std::string& now, int64_t minutes) {
    return read_int(kRecentPackets, {integer(source), text(now), integer(minutes)});
}
