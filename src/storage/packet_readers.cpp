// Readers of packets and their raw rows, and the generic readers of stored
// values.
#include <sstream>

#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/share_condition.h"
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
// $1..$4 the share; $5 the last id passed, $6 the settled id, $7 how many
// ids are looked at, $8 whether the source owners apply, $9 the instance,
// $10 how many packets are handed out. A run of missing ids shows as an id more than one above the id
// looked at before it (the last passed standing before the first).
const std::string kLookedAt =
    "looked_at AS (SELECT id, lag(id, 1, $5::integer) OVER (ORDER BY id) AS before FROM (SELECT id FROM PARAM_INFO "
    "WHERE id > $5::integer ORDER BY id LIMIT $7::integer) AS next_ids)";
const std::string kMissingAfter = "id - before > 1 AND id - 1 > $6::integer";
const std::string kEdge = "edge AS (SELECT max(id) AS scanned_to, min(id) FILTER (WHERE " + kMissingAfter +
                          ") AS after_missing, string_agg(greatest(before + 1, $6::integer + 1) || '-' || (id - 1), "
                          "',' ORDER BY id) FILTER (WHERE " +
                          kMissingAfter + ") AS missing FROM looked_at)";
// The share's packets before the first missing id, without those the
// source owners keep from this instance.
const std::string kOwn =
    "own AS (SELECT p.ID, p.SOURCE, p.TYPE_MOD, p.TYPE_PARAM, p.RECEIPT_DATE, p.TU_ERROR, p.PARAM_SETTINGS, "
    "p.MODULE_CONFIG, p.KIND FROM PARAM_INFO p, edge WHERE p.id > $5::integer AND p.id <= edge.scanned_to AND p.id < "
    "coalesce(edge.after_missing, 2147483647) AND " +
    storage::share_condition("p.source", 1) +
    " AND NOT ($8::boolean AND EXISTS (SELECT 1 FROM source_owner o WHERE o.source = coalesce(p.source, 0) AND "
    "(o.instance_id IS DISTINCT FROM $9::integer OR p.id <= o.passed_to))) ORDER BY p.id LIMIT $10::integer)";
// One row at least: what was found, then a packet in each row. While ids
// are missing the statement takes a transaction id of its own: every
// writer open at that moment has a smaller one (a snapshot's xmax is only
// one past the last writer that ended, so it cannot tell).
const storage::Statement kNextPackets{
    "read_next_packets",
    "WITH " + kLookedAt + ", " + kEdge + ", " + kOwn +
        " SELECT (SELECT max(id) FROM PARAM_INFO) AS highest, edge.scanned_to, edge.missing, "
        "pg_snapshot_xmin(pg_current_snapshot())::text AS oldest_open, CASE WHEN edge.missing IS NOT NULL THEN "
        "pg_current_xact_id()::text END AS open_writers_below, $8::boolean AND EXISTS (SELECT 1 FROM source_owner "
        "WHERE instance_id IS NULL AND " +
        storage::share_condition("source", 1) +
        ") AS given_up_source, own.* FROM edge LEFT JOIN own ON true ORDER BY own.id"};
const storage::Statement kSourcePackets{
    "read_source_packets",
    "SELECT ID, SOURCE, TYPE_MOD, TYPE_PARAM, RECEIPT_DATE, TU_ERROR, PARAM_SETTINGS, MODULE_CONFIG, KIND FROM "
    "PARAM_INFO WHERE (SOURCE = $1::bigint OR $1::bigint = 0 AND SOURCE IS NULL) AND ID > $2::integer AND ID <= "
    "$3::integer ORDER BY ID LIMIT $4::integer"};
const storage::Statement kHighestProcessed{"read_highest_processed_packet_id",
                                           "SELECT MAX(param_info_id) FROM MATH_HISTORY"};
// $1..$4 the share.
const storage::Statement kHighestProcessedOfShare{
    "read_highest_processed_packet_of_share",
    "SELECT MAX(m.param_info_id) FROM MATH_HISTORY m WHERE $1::boolean OR EXISTS (SELECT 1 FROM PARAM_INFO p WHERE "
    "p.id = m.param_info_id AND " +
        storage::share_condition("p.source", 1) + ")"};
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

// "104-106,110-110" as runs of missing ids.
std::vector<MissingIds> missing_runs(const std::string& text) {
    std::vector<MissingIds> runs;
    std::istringstream in(text);
    std::string run;
    while (std::getline(in, run, ',')) {
        const size_t dash = run.find('-', 1);
        if (dash == std::string::npos) continue;
        runs.push_back(MissingIds{std::stoi(run.substr(0, dash)), std::stoi(run.substr(dash + 1))});
    }
    return runs;
}

}  // namespace

void WorkPostgreSQL::readParamInfo(int id, param_info& packet) {
    log->print(false, true, "reading data: ID = " + std::to_string(id) + "\n");
    for (const auto& row : statements().read(kReadPacket, {integer(id)})) {
        read_packet(row, packet);
        packet.id = id;
    }
}

void WorkPostgreSQL::readParamInfo(long source, std::string time_from, std::string time_to,
                                   std::vector<param_info>& packets) {
    for (const auto& row : statements().read(kReadPacketsBetween, {integer(source), text(time_from), text(time_to)})) {
        param_info packet;
        read_number(row["id"], packet.id);
        read_packet(row, packet);
        packets.push_back(std::move(packet));
    }
}

void WorkPostgreSQL::readRaw(int param_info_id, std::vector<raw>& raws) {
    for (const auto& row : statements().read(kReadRaw, {integer(param_info_id)})) {
        raw r;
        read_number(row["param_type_id"], r.param_type_id);
        read_number(row["c_type"], r.c_type);
        r.sub_channel = read_text(row["sub_channel"]);
        r.data = read_text(row["data"]);
        r.settings = read_text(row["settings"]);
        raws.push_back(std::move(r));
    }
}

NextPackets WorkPostgreSQL::read_next_packets(const NextPacketsAsk& ask) {
    storage::Parameters parameters = storage::share_parameters(ask.share);
    parameters.insert(parameters.end(),
                      {integer(ask.passed), integer(ask.settled), integer(ask.scan),
                       storage::flag(ask.owner.has_value()), integer(ask.owner.value_or(0)), integer(ask.limit)});
    NextPackets next;
    for (const auto& row : statements().read(kNextPackets, parameters)) {
        if (next.packets.empty()) {
            read_number(row["highest"], next.highest);
            read_number(row["scanned_to"], next.scanned_to);
            next.missing = missing_runs(read_text(row["missing"]));
            read_number(row["oldest_open"], next.oldest_open);
            read_number(row["open_writers_below"], next.open_writers_below);
            storage::read_bool(row["given_up_source"], next.given_up_source);
        }
        if (row["id"].is_null()) continue;  // no packet, only what was found
        param_info packet;
        read_number(row["id"], packet.id);
        read_packet(row, packet);
        next.packets.push_back(std::move(packet));
    }
    return next;
}

std::vector<param_info> WorkPostgreSQL::read_source_packets(int64_t source, int32_t after, int32_t up_to,
                                                            int32_t limit) {
    std::vector<param_info> packets;
    for (const auto& row :
         statements().read(kSourcePackets, {integer(source), integer(after), integer(up_to), integer(limit)})) {
        param_info packet;
        read_number(row["id"], packet.id);
        read_packet(row, packet);
        packets.push_back(std::move(packet));
    }
    return packets;
}

int32_t WorkPostgreSQL::read_highest_processed_packet_id() {
    return storage::read_int(statements(), kHighestProcessed);
}

int32_t WorkPostgreSQL::read_highest_processed_packet_of_share(const SourceShare& share) {
    return storage::read_int(statements(), kHighestProcessedOfShare, storage::share_parameters(share));
}

std::string WorkPostgreSQL::read_previous_telemetry(int64_t source, int32_t packet_id) {
    return storage::last_text(statements().read(kPreviousTelemetry, {integer(source), integer(packet_id)}));
}

int WorkPostgreSQL::count_recent_packets(int64_t source, const std::string& now, int64_t minutes) {
    return storage::read_int(statements(), kRecentPackets, {integer(source), text(now), integer(minutes)});
}
