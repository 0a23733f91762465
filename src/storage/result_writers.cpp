// Writers of what the service computes from a packet.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "func/time_text.h"
#include "log/PrintLog.h"
#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/notification_rows.h"
#include "storage/notification_store.h"
#include "storage/result_store.h"
#include "storage/stored_values.h"
#include "storage/unit_of_work.h"

using storage::flag;
using storage::integer;
using storage::real;
using storage::text;

namespace {

// The values of a result, one row per value and visualization id ($6 and $7).
const std::string kResultBaseRows =
    "INSERT INTO RESULT_BASE (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, VALUE, STATUS_CALC, VISUALIZATION_ID, "
    "HAS_RAW_DATA) SELECT nextval('result_base_id_seq'), $1::integer, "
    "TO_TIMESTAMP($2::text, 'yyyy-mm-dd hh24:mi:ss.ff6'), $3::bigint, v.value, $4::bigint, v.visualization_id, "
    "$5::boolean FROM unnest($6::double precision[], $7::integer[]) AS v (value, visualization_id)";
// A value already stored for its visualization and receipt time is a
// duplicate, which keeps out only itself; or it is replaced.
const storage::Statement kResultBase{"writeResultBase", kResultBaseRows + " ON CONFLICT DO NOTHING"};
// The values, and the notice of a duplicate ($8 to $20, as
// notification_rows.h numbers them after the values') when a value was one,
// in one statement: how many values were written, and whether the notice
// was.
constexpr storage::NotificationDuplicates kFoldedNoticeDuplicates = storage::NotificationDuplicates::any_last_day;
const storage::Statement kResultBaseNoticing{
    "writeResultBase_noticing",
    "WITH written AS (" + kResultBaseRows + " ON CONFLICT DO NOTHING RETURNING 1), noticed AS (" +
        storage::notification_insert(kFoldedNoticeDuplicates, 7) +
        " AND (SELECT count(*) FROM written) < cardinality($7::integer[]) RETURNING 1) SELECT (SELECT count(*) FROM "
        "written) AS written, (SELECT count(*) FROM noticed) AS noticed"};
const storage::Statement kResultBaseReplacing{"writeResultBase_replacing",
                                              kResultBaseRows +
                                                  " ON CONFLICT (VISUALIZATION_ID, RECEIPT_DATE) DO UPDATE SET VALUE = "
                                                  "EXCLUDED.VALUE, STATUS_CALC = EXCLUDED.STATUS_CALC"};

const std::string kMathHistoryUpdateText =
    "UPDATE MATH_HISTORY SET STATUS_CALC = $2::bigint, CALCULATED_AT = TO_TIMESTAMP($3::text, "
    "'yyyy-mm-dd hh24:mi:ss'), STATUS_VECTOR = $4::bigint, HAS_RAW_DATA = $5::boolean WHERE PARAM_INFO_ID = "
    "$1::integer";
// The packet's record is updated when it exists; a result with values
// inserts it otherwise.
const storage::Statement kMathHistoryUpdate{"writeResultMathHistory_update", kMathHistoryUpdateText};
const storage::Statement kMathHistory{
    "writeResultMathHistory",
    "WITH updated AS (" + kMathHistoryUpdateText +
        " RETURNING 1) INSERT INTO MATH_HISTORY (PARAM_INFO_ID, CALCULATED_AT, STATUS_CALC, STATUS_VECTOR, "
        "HAS_RAW_DATA) SELECT $1::integer, TO_TIMESTAMP($3::text, 'yyyy-mm-dd hh24:mi:ss'), $2::bigint, "
        "$4::bigint, $5::boolean WHERE NOT EXISTS (SELECT 1 FROM updated)"};

// One row per packet: the smallest defect code with its level, in place of
// the packet's earlier row.
const storage::Statement kDefectsRemoved{"writeDefects_remove", "DELETE FROM defects WHERE id = $1::integer"};
const storage::Statement kDefects{
    "writeDefects",
    "WITH removed AS (DELETE FROM defects WHERE id = $1::integer) INSERT INTO DEFECTS (ID, DEFECT_CODE, "
    "DEFECT_TYPE) VALUES ($1::integer, $2::integer, $3::integer)"};

const storage::Statement kScratchRows{
    "writeResultTmp",
    "INSERT INTO result_temp (V_ID, RECEIPT_DATE, VALUE) SELECT r.v_id, TO_TIMESTAMP(r.receipt_date, "
    "'yyyy-mm-dd hh24:mi:ss.ff6'), r.value FROM unnest($1::integer[], $2::text[], $3::double precision[]) "
    "AS r (v_id, receipt_date, value)"};
const storage::Statement kScratchEmptied{"truncate_result_temp", "TRUNCATE TABLE result_temp"};
// The transaction's own scratch table, made at its first use in the
// transaction and dropped at its end (see WorkPostgreSQL.h for why it does
// not outlive it).
const storage::Statement kScratchMade{
    "make_result_temp",
    "DO $$BEGIN IF to_regclass('pg_temp.result_temp') IS NULL THEN CREATE TEMPORARY TABLE result_temp (v_id "
    "integer, receipt_date timestamp without time zone, value double precision) ON COMMIT DROP; END IF; END$$"};

// The scratch rows' values into one column of the rows of their
// visualizations ($1) and receipt times.
std::string column_from_scratch(const std::string& column) {
    return "UPDATE RESULT_BASE SET " + column +
           " = result_temp.value FROM result_temp WHERE result_base.visualization_id = ANY ($1::integer[]) AND "
           "result_base.visualization_id = result_temp.v_id AND result_base.receipt_date = "
           "result_temp.receipt_date";
}
const storage::Statement kMiddleColumn{"write_result_column_middle", column_from_scratch("middle")};
const storage::Statement kTrendColumn{"write_result_column_trend", column_from_scratch("trend")};
const storage::Statement kMonotoneColumn{"write_result_column_monotone", column_from_scratch("monotone")};

// A missing value (NULL) leaves its column as it is.
const std::string kLatestValuesSet =
    "UPDATE VISUALIZATION SET LATEST_RAW_VALUE = COALESCE(latest.raw, VISUALIZATION.LATEST_RAW_VALUE), "
    "LATEST_MIDDLE_VALUE = COALESCE(latest.middle, VISUALIZATION.LATEST_MIDDLE_VALUE), "
    "LATEST_TREND_VALUE = COALESCE(latest.trend, VISUALIZATION.LATEST_TREND_VALUE), "
    "LATEST_MONOTONE_VALUE = COALESCE(latest.monotone, VISUALIZATION.LATEST_MONOTONE_VALUE)";
const std::string kLatestValuesRows =
    " FROM unnest($1::integer[], $2::double precision[], $3::double precision[], $4::double precision[], "
    "$5::double precision[]) AS latest (id, raw, middle, trend, monotone) WHERE VISUALIZATION.ID = latest.id";
const storage::Statement kLatestValues{"writeLatestData", kLatestValuesSet + kLatestValuesRows};
const storage::Statement kLatestValuesAt{
    "writeLatestData_at",
    kLatestValuesSet + ", VALUE_AT = TO_TIMESTAMP($6::text, 'yyyy-mm-dd hh24:mi:ss.ff6')" + kLatestValuesRows};

const storage::Statement kRulData{"writeRulVisualization",
                                  "UPDATE visualization SET rul_data = $2::bytea WHERE id = $1::integer"};
const storage::Statement kForecastWithdrawn{
    "withdraw_forecast", "UPDATE visualization SET rul_data = NULL WHERE id = $1::integer AND rul_data IS NOT NULL"};

// The older wide result table RESULT.
const storage::Statement kResultRowsOfPacket{"writeResult_count_packet",
                                             "SELECT COUNT(*) FROM RESULT WHERE PARAM_INFO_ID = $1::integer"};
const storage::Statement kResultRowsOfTime{
    "writeResult_count_time", "SELECT COUNT(*) FROM RESULT WHERE VISUALIZATION_ID = $1::integer AND RECEIPT_DATE = "
                              "TO_TIMESTAMP($2::text, 'yyyy-mm-dd hh24:mi:ss.ff6')"};
const storage::Statement kResultRowsOfKey{
    "writeResult_count_key",
    "SELECT COUNT(*) FROM RESULT WHERE PARAM_INFO_ID = $1::integer AND VISUALIZATION_ID = $2::integer AND "
    "RECEIPT_DATE = TO_TIMESTAMP($3::text, 'yyyy-mm-dd hh24:mi:ss.ff6')"};
const storage::Statement kResultRows{
    "writeResult",
    "INSERT INTO RESULT (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, NAME_PARAM, VALUE, STATUS_CALC, "
    "STATUS_VECTOR, VISUALIZATION_ID, HAS_RAW_DATA) SELECT nextval('id_result'), $1::integer, "
    "TO_TIMESTAMP($2::text, 'yyyy-mm-dd hh24:mi:ss.ff6'), $3::bigint, v.name_param, v.value, $4::bigint, "
    "$5::bigint, v.visualization_id, $6::boolean FROM unnest($7::text[], $8::double precision[], "
    "$9::integer[]) AS v (name_param, value, visualization_id)"};
const storage::Statement kResultRowUpdate{
    "writeResult_update",
    "UPDATE RESULT SET VALUE = $4::double precision, STATUS_CALC = $5::bigint, STATUS_VECTOR = $6::bigint "
    "WHERE PARAM_INFO_ID = $1::integer AND VISUALIZATION_ID = $2::integer AND RECEIPT_DATE = "
    "TO_TIMESTAMP($3::text, 'yyyy-mm-dd hh24:mi:ss.ff6')"};

// Stored bytes as their text reads back: \x and hexadecimal digits.
bool is_hex_bytes_text(const std::string& bytes) {
    if (bytes.size() < 2 || bytes.compare(0, 2, "\\x") != 0) return false;
    return std::all_of(bytes.begin() + 2, bytes.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

const storage::Statement& column_statement(ResultColumn column) {
    switch (column) {
        case ResultColumn::middle: return kMiddleColumn;
        case ResultColumn::trend: return kTrendColumn;
        case ResultColumn::monotone: return kMonotoneColumn;
    }
    return kMiddleColumn;
}

// The values and the visualization ids of the parameters, as two arrays.
template <typename Value>
std::pair<std::string, std::string> value_arrays(const std::vector<result_param>& params, Value value) {
    std::vector<storage::Parameter> values;
    std::vector<int> ids;
    for (const result_param& param : params) {
        values.push_back(real(value(param)));
        ids.push_back(param.visualization_id);
    }
    return {storage::number_array(values), storage::integer_array(ids)};
}

// The notice of a result that held a duplicate value.
Notice duplicate_notice(const std::string& organization_alias, const calc_result& result) {
    Notice raised;
    raised.source = result.source;
    raised.time = result.receipt_date;
    raised.level = 2;
    raised.organization_alias = organization_alias;
    raised.channel = result.channel;
    raised.control_point = result.control_point;
    return raised;
}

}  // namespace

bool WorkPostgreSQL::writeResultBase(std::string, calc_result result, bool check) {
    if (result.params.empty()) return true;
    const auto [values, ids] = value_arrays(result.params, [](const result_param& p) { return p.value; });
    // All values of the result in one statement.
    const pqxx::result written =
        statements().query(check ? kResultBaseReplacing : kResultBase,
                           {integer(result.param_info_id), text(result.receipt_date), integer(result.source),
                            integer(result.status_calc), flag(result.has_raw_data), values, ids});
    if (!check && written.affected_rows() < result.params.size()) return false;
    log->print("write result_base: " + std::to_string(result.params.size()) + " param\n");
    return true;
}

void WorkPostgreSQL::writeResultMathHistory(std::string, calc_result result) {
    statements().execute(result.params.empty() ? kMathHistoryUpdate : kMathHistory,
                         {integer(result.param_info_id), integer(result.status_calc), text(time_now(2, "+0:00")),
                          integer(result.status_vector), flag(result.has_raw_data)});
}

void WorkPostgreSQL::writeDefects(int param_info_id, std::map<int, int> defects) {
    if (defects.empty()) {
        statements().execute(kDefectsRemoved, {integer(param_info_id)});
        return;
    }
    const auto& [code, level] = *defects.begin();
    statements().execute(kDefects, {integer(param_info_id), integer(code), integer(level)});
    log->print("write defect\n");
}

std::string WorkPostgreSQL::writeResultTmp(std::vector<result_temp> rows) {
    if (rows.empty()) return "";
    statements().execute(kScratchMade);
    std::vector<int> ids;
    std::vector<std::string> times;
    std::vector<double> values;
    std::string joined;
    for (const result_temp& row : rows) {
        ids.push_back(row.v_id);
        times.push_back(row.receipt_date);
        values.push_back(row.value);
        joined += (joined.empty() ? "" : ", ") + std::to_string(row.v_id);
    }
    statements().execute(kScratchRows,
                         {storage::integer_array(ids), storage::text_array(times), storage::real_array(values)});
    return joined;
}

void WorkPostgreSQL::writeLatestData(calc_result result) {
    // One row per visualization, its last entry winning. An entry without a
    // finite value moves only the time on, and without a time it writes
    // nothing.
    std::vector<result_param> latest;
    for (const result_param& param : result.params) {
        const bool finite = std::isfinite(param.value);
        if (!finite && result.receipt_date.empty()) continue;
        result_param row = param;
        if (!finite) row.middle = row.trend = row.monotone = NAN;
        const auto same = std::find_if(latest.begin(), latest.end(), [&](const result_param& p) {
            return p.visualization_id == param.visualization_id;
        });
        if (same != latest.end())
            *same = row;
        else
            latest.push_back(row);
    }
    if (latest.empty()) return;
    const auto [raw, ids] = value_arrays(latest, [](const result_param& p) { return p.value; });
    storage::Parameters parameters{ids, raw, value_arrays(latest, [](const result_param& p) { return p.middle; }).first,
                                   value_arrays(latest, [](const result_param& p) { return p.trend; }).first,
                                   value_arrays(latest, [](const result_param& p) { return p.monotone; }).first};
    if (result.receipt_date.empty()) {
        statements().execute(kLatestValues, parameters);
        return;
    }
    parameters.push_back(text(result.receipt_date));
    statements().execute(kLatestValuesAt, parameters);
}

void WorkPostgreSQL::writeRulVisualization(int visualization_id, std::string bytes) {
    if (!is_hex_bytes_text(bytes)) {
        throw std::invalid_argument("remaining-life data is not \\x and hexadecimal digits: " + bytes);
    }
    statements().execute(kRulData, {integer(visualization_id), text(bytes)});
}

void WorkPostgreSQL::withdraw_forecast(int visualization_id) {
    statements().execute(kForecastWithdrawn, {integer(visualization_id)});
}

void WorkPostgreSQL::write_result_column(ResultColumn column, const std::vector<result_temp>& rows) {
    if (rows.empty()) return;
    UnitOfWork work(this);
    // Rows a failed job of the same transaction left behind must not join.
    statements().execute(kScratchMade);
    statements().execute(kScratchEmptied);
    writeResultTmp(rows);
    std::vector<int> ids;
    for (const result_temp& row : rows) ids.push_back(row.v_id);
    statements().execute(column_statement(column), {storage::integer_array(ids)});
    work.commit();
}

bool WorkPostgreSQL::writeResult(std::string, calc_result result) {
    bool whole = true;
    const storage::Parameter P = integer(result.param_info_id);
    const storage::Parameter D = text(result.receipt_date);
    // The rows of the parameters given, in one statement.
    const auto insert = [&](const std::vector<result_param>& params) {
        std::vector<std::string> names;
        for (const result_param& param : params) names.push_back(param.name_param);
        const auto [values, ids] = value_arrays(params, [](const result_param& p) { return p.value; });
        statements().execute(kResultRows,
                             {P, D, integer(result.source), integer(result.status_calc), integer(result.status_vector),
                              flag(result.has_raw_data), storage::text_array(names), values, ids});
    };
    if (storage::read_int(statements(), kResultRowsOfPacket, {P}) == 0) {
        std::vector<result_param> added;
        for (const result_param& param : result.params) {
            if (storage::read_int(statements(), kResultRowsOfTime, {integer(param.visualization_id), D}) != 0) {
                whole = false;
                continue;
            }
            added.push_back(param);
        }
        if (!added.empty()) insert(added);
    } else {
        for (const result_param& param : result.params) {
            const storage::Parameter V = integer(param.visualization_id);
            if (storage::read_int(statements(), kResultRowsOfKey, {P, V, D}) == 0) {
                insert({param});
            } else {
                statements().execute(kResultRowUpdate, {P, V, D, real(param.value), integer(result.status_calc),
                                                        integer(result.status_vector)});
            }
        }
    }
    log->print(result.params.empty() ? "result not recorded\n"
                                     : "write result: " + std::to_string(result.params.size()) + " param\n");
    return whole;
}

void ResultStore::store_values(NotificationStore& notices, PrintLog& log, const std::string& organization_alias,
                               const calc_result& result, bool check) {
    if (writeResultBase(organization_alias, result, check)) return;
    log.print("error duplicate data\n");
    notices.raise(message_code::kDuplicateResult, duplicate_notice(organization_alias, result));
}

void WorkPostgreSQL::store_values(NotificationStore& notices, PrintLog& out, const std::string& organization_alias,
                                  const calc_result& result, bool check) {
    storage::StatementRunner& runner = statements();
    if (!runner.holds_writes() || !model || &notices != static_cast<NotificationStore*>(this)) {
        ResultStore::store_values(notices, out, organization_alias, result, check);
        return;
    }
    if (result.params.empty()) return;
    const auto [values, ids] = value_arrays(result.params, [](const result_param& p) { return p.value; });
    storage::Parameters parameters{integer(result.param_info_id),
                                   text(result.receipt_date),
                                   integer(result.source),
                                   integer(result.status_calc),
                                   flag(result.has_raw_data),
                                   values,
                                   ids};
    const std::size_t count = result.params.size();
    const std::string code = message_code::kDuplicateResult;
    const Notice notice = duplicate_notice(organization_alias, result);
    const bool noticed = !check && isMessageActive(code) &&
                         storage::notification_duplicates(code, notice.level) == kFoldedNoticeDuplicates;
    if (noticed) {
        const storage::Parameters notification =
            storage::notification_parameters(code, notice, getRecommendationCode(code, notice.level));
        parameters.insert(parameters.end(), notification.begin(), notification.end());
    }
    runner.execute(
        noticed ? kResultBaseNoticing
        : check ? kResultBaseReplacing
                : kResultBase,
        parameters,
        [this, &runner, &out, count, check, noticed, code, organization_alias](const storage::Outcome& outcome) {
            const uint64_t written =
                noticed ? storage::number_or_zero<uint64_t>(outcome.first_row.at(0)) : outcome.affected_rows;
            if (check || written >= count) {
                log->print("write result_base: " + std::to_string(count) + " param\n");
                return;
            }
            out.print("error duplicate data\n");
            if (!noticed || storage::number_or_zero<uint64_t>(outcome.first_row.at(1)) == 0) return;
            log->print("write table notification, " + organization_alias + ", error: " + code + "\n");
            runner.notification_written(code);
        });
}

void store_result_values(ResultStore& results, NotificationStore& notices, PrintLog& log,
                         const std::string& organization_alias, const calc_result& result, bool check) {
    results.store_values(notices, log, organization_alias, result, check);
}
