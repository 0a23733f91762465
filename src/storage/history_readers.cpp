// Readers of the stored value histories that the moving medians, the
// trends and the telemetry checks evaluate.
#include <cmath>
#include <optional>
#include <string>

#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/stored_values.h"

using storage::integer;
using storage::number_or_zero;

namespace {

// RESULT_BASE is partitioned by visualization, and each of these reads one
// visualization's rows. The plan of each is left to the server's plan cache
// (plan_cache_mode auto, its default): it keeps a generic plan, whose
// partitions are pruned as it starts, only while that is estimated cheaper
// than a plan made with the values, which is pruned to the visualization's
// own partition while it is made. So a plant of a few dozen visualizations
// runs the cheap reads on generic plans, and one of thousands plans each
// read anew instead of locking every partition at each run.
const storage::Statement kRecentValues{
    "read_recent_values", "SELECT ID, RECEIPT_DATE, VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer "
                          "AND PARAM_INFO_ID <= $2::integer AND VALUE IS NOT NULL AND STATUS_CALC = $3::bigint "
                          "ORDER BY RECEIPT_DATE DESC LIMIT $4::bigint"};
// No time `$3`: every time.
const storage::Statement kRecentRotorFrequencies{
    "read_recent_rotor_frequencies",
    "SELECT PARAM_INFO_ID, VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer AND VALUE > 0 "
    "AND VALUE IS NOT NULL AND PARAM_INFO_ID <= $2::integer AND ($3::text IS NULL OR RECEIPT_DATE >= "
    "TO_TIMESTAMP($3::text, 'yyyy-mm-dd hh24:mi:ss.ff6')) AND STATUS_CALC = $4::bigint "
    "ORDER BY RECEIPT_DATE DESC LIMIT $5::bigint"};
// No time `$4`: every time. A receipt time is stored once per
// visualization, so each end is read along its index by time alone.
const std::string kHistoryRows =
    "SELECT ID, PARAM_INFO_ID, RECEIPT_DATE, VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer AND "
    "PARAM_INFO_ID <= $3::integer AND VALUE IS NOT NULL AND STATUS_CALC = $5::bigint AND ($4::text IS NULL OR "
    "RECEIPT_DATE >= TO_TIMESTAMP($4::text, 'yyyy-mm-dd hh24:mi:ss.ff6')) ORDER BY RECEIPT_DATE";
const storage::Statement kValueHistory{
    "read_value_history",
    "SELECT ends.ID, ends.PARAM_INFO_ID, ends.RECEIPT_DATE, ends.VALUE, (SELECT f.VALUE FROM RESULT_BASE f WHERE "
    "f.VISUALIZATION_ID = $2::integer AND f.PARAM_INFO_ID = ends.PARAM_INFO_ID AND f.STATUS_CALC = $5::bigint "
    "ORDER BY f.RECEIPT_DATE DESC LIMIT 1) AS FRM FROM ((" +
        kHistoryRows + " LIMIT $6::bigint) UNION (" + kHistoryRows +
        " DESC LIMIT $7::bigint)) AS ends ORDER BY ends.RECEIPT_DATE DESC"};
const storage::Statement kValuesBetween{
    "read_values_between",
    "SELECT ID, PARAM_INFO_ID, RECEIPT_DATE, VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer "
    "AND PARAM_INFO_ID >= $2::integer AND PARAM_INFO_ID <= $3::integer ORDER BY RECEIPT_DATE DESC"};
const storage::Statement kFirstValueOfDay{
    "read_first_value_of_day",
    "SELECT VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer AND receipt_date >= "
    "(TO_TIMESTAMP($2::text, 'yyyy-mm-dd hh24:mi:ss.ff6') - INTERVAL '01' DAY) ORDER BY receipt_date ASC "
    "LIMIT 1"};
const storage::Statement kLatestValue{
    "read_latest_value",
    "SELECT VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer ORDER BY receipt_date DESC LIMIT 1"};
const storage::Statement kValuesBefore{
    "read_values_before",
    "SELECT VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer AND PARAM_INFO_ID < $2::integer "
    "ORDER BY PARAM_INFO_ID DESC LIMIT $3::bigint"};

}  // namespace

StoredValues WorkPostgreSQL::read_recent_values(int visualization_id, int32_t up_to_packet, int32_t status_calc,
                                                int32_t count) {
    StoredValues stored;
    for (const auto& row : statements().read(
             kRecentValues, {integer(visualization_id), integer(up_to_packet), integer(status_calc), integer(count)})) {
        stored.ids.push_back(number_or_zero<long>(row["id"]));
        stored.receipt_dates.push_back(storage::read_text(row["receipt_date"]));
        stored.values.push_back(number_or_zero<double>(row["value"]));
    }
    return stored;
}

StoredValues WorkPostgreSQL::read_recent_rotor_frequencies(int frm_visualization_id, int32_t up_to_packet,
                                                           const std::optional<std::string>& since, int32_t status_calc,
                                                           int32_t count) {
    StoredValues stored;
    for (const auto& row : statements().read(
             kRecentRotorFrequencies,
             {integer(frm_visualization_id), integer(up_to_packet), since, integer(status_calc), integer(count)})) {
        stored.param_info_ids.push_back(number_or_zero<int>(row["param_info_id"]));
        stored.values.push_back(number_or_zero<double>(row["value"]));
    }
    return stored;
}

StoredValues WorkPostgreSQL::read_value_history(int visualization_id, int frm_visualization_id, int32_t up_to_packet,
                                                const std::optional<std::string>& since, int32_t status_calc,
                                                int32_t oldest, int32_t newest) {
    StoredValues stored;
    for (const auto& row : statements().read(
             kValueHistory, {integer(visualization_id), integer(frm_visualization_id), integer(up_to_packet), since,
                             integer(status_calc), integer(oldest), integer(newest)})) {
        stored.ids.push_back(number_or_zero<long>(row["id"]));
        stored.param_info_ids.push_back(number_or_zero<int>(row["param_info_id"]));
        stored.receipt_dates.push_back(storage::read_text(row["receipt_date"]));
        stored.values.push_back(number_or_zero<double>(row["value"]));
        stored.rotor_frequencies.push_back(row["frm"].is_null() ? std::nan("") : number_or_zero<double>(row["frm"]));
    }
    return stored;
}

StoredValues WorkPostgreSQL::read_values_between(int visualization_id, int32_t oldest, int32_t newest) {
    StoredValues stored;
    for (const auto& row :
         statements().read(kValuesBetween, {integer(visualization_id), integer(oldest), integer(newest)})) {
        if (row["value"].is_null()) continue;
        stored.ids.push_back(number_or_zero<long>(row["id"]));
        stored.param_info_ids.push_back(number_or_zero<int>(row["param_info_id"]));
        stored.receipt_dates.push_back(storage::read_text(row["receipt_date"]));
        stored.values.push_back(number_or_zero<double>(row["value"]));
    }
    return stored;
}

int WorkPostgreSQL::read_first_value_of_day(int visualization_id, const std::string& receipt_date) {
    return storage::read_int(statements(), kFirstValueOfDay, {integer(visualization_id), storage::text(receipt_date)});
}

int WorkPostgreSQL::read_latest_value(int visualization_id) {
    return storage::read_int(statements(), kLatestValue, {integer(visualization_id)});
}

std::vector<double> WorkPostgreSQL::read_values_before(int visualization_id, int32_t packet_id, int32_t count) {
    std::vector<double> values;
    for (const auto& row :
         statements().read(kValuesBefore, {integer(visualization_id), integer(packet_id), integer(count)}))
        values.push_back(number_or_zero<double>(row["value"]));
    return values;
}
