// Writers of what the service computes from a packet.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "func/time_text.h"
#include "storage/WorkPostgreSQL.h"
#include "storage/stored_values.h"
#include "storage/unit_of_work.h"

using storage::bool_text;
using storage::value_text;

namespace {

const char* const kResultBaseColumns =
    "INSERT INTO RESULT_BASE (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, VALUE, STATUS_CALC, "
    "VISUALIZATION_ID, HAS_RAW_DATA) VALUES ";
const char* const kResultColumns = "INSERT INTO RESULT (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, NAME_PARAM, VALUE, "
                                   "STATUS_CALC, STATUS_VECTOR, VISUALIZATION_ID, HAS_RAW_DATA) VALUES ";

// Stored bytes as their text reads back: \x and hexadecimal digits.
bool is_hex_bytes_text(const std::string& bytes) {
    if (bytes.size() < 2 || bytes.compare(0, 2, "\\x") != 0) return false;
    return std::all_of(bytes.begin() + 2, bytes.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

const char* column_name(ResultColumn column) {
    switch (column) {
        case ResultColumn::middle: return "middle";
        case ResultColumn::trend: return "trend";
        case ResultColumn::monotone: return "monotone";
    }
    return "middle";
}

}  // namespace

bool WorkPostgreSQL::writeResultBase(std::string, calc_result result, bool check) {
    if (result.params.empty()) return true;
    const std::string P = std::to_string(result.param_info_id);
    const std::string D = timestamp(result.receipt_date);
    const std::string S = std::to_string(result.source);
    const std::string C = std::to_string(result.status_calc);
    const std::string H = bool_text(result.has_raw_data);
    // All values of the result in one statement. A value already stored for
    // its visualization and receipt time is replaced when checking; without
    // the check it is a duplicate, which keeps out only itself.
    std::string sql = kResultBaseColumns;
    for (const result_param& param : result.params) {
        sql += "(nextval('result_base_id_seq'), " + P + ", " + D + ", " + S + ", " + value_text(param.value) + ", " +
               C + ", " + std::to_string(param.visualization_id) + ", " + H + "), ";
    }
    sql.resize(sql.size() - 2);
    if (check) {
        execute(sql + " ON CONFLICT (VISUALIZATION_ID, RECEIPT_DATE) DO UPDATE SET VALUE = "
                      "EXCLUDED.VALUE, STATUS_CALC = EXCLUDED.STATUS_CALC");
    } else if (query(sql + " ON CONFLICT DO NOTHING").affected_rows() < result.params.size()) {
        return false;
    }
    log->print("write result_base: " + std::to_string(result.params.size()) + " param\n");
    return true;
}

void WorkPostgreSQL::writeResultMathHistory(std::string, calc_result result) {
    const std::string P = std::to_string(result.param_info_id);
    const std::string T = "TO_TIMESTAMP('" + quoted(time_now(2, "+0:00")) + "', 'yyyy-mm-dd hh24:mi:ss')";
    const std::string C = std::to_string(result.status_calc);
    const std::string W = std::to_string(result.status_vector);
    const std::string H = bool_text(result.has_raw_data);
    // The packet's record is updated when it exists; a result with values
    // inserts it otherwise.
    const std::string update = "UPDATE MATH_HISTORY SET STATUS_CALC = " + C + ", CALCULATED_AT = " + T +
                               ", STATUS_VECTOR = " + W + ", HAS_RAW_DATA = " + H + " WHERE PARAM_INFO_ID = " + P;
    if (result.params.empty()) {
        execute(update);
        return;
    }
    execute("WITH updated AS (" + update +
            " RETURNING 1) INSERT INTO MATH_HISTORY (PARAM_INFO_ID, CALCULATED_AT, STATUS_CALC, "
            "STATUS_VECTOR, HAS_RAW_DATA) SELECT " +
            P + ", " + T + ", " + C + ", " + W + ", " + H + " WHERE NOT EXISTS (SELECT 1 FROM updated)");
}

void WorkPostgreSQL::writeDefects(int param_info_id, std::map<int, int> defects) {
    const std::string P = std::to_string(param_info_id);
    const std::string remove = "DELETE FROM defects WHERE id = " + P;
    if (defects.empty()) {
        execute(remove);
        return;
    }
    // One row per packet: the smallest defect code with its level, in place
    // of the packet's earlier row.
    const auto& [code, level] = *defects.begin();
    execute("WITH removed AS (" + remove + ") INSERT INTO DEFECTS (ID, DEFECT_CODE, DEFECT_TYPE) VALUES (" + P + ", " +
            std::to_string(code) + ", " + std::to_string(level) + ")");
    log->print("write defect\n");
}

std::string WorkPostgreSQL::writeResultTmp(std::vector<result_temp> rows) {
    if (rows.empty()) return "";
    std::string sql = "INSERT INTO result_temp (V_ID, RECEIPT_DATE, VALUE) VALUES ";
    std::string ids;
    for (const result_temp& row : rows) {
        const std::string I = std::to_string(row.v_id);
        sql += " (" + I + ", " + timestamp(row.receipt_date) + ", " + value_text(row.value) + "), ";
        ids += I + ", ";
    }
    sql.resize(sql.size() - 2);
    ids.resize(ids.size() - 2);
    execute(sql);
    return ids;
}

void WorkPostgreSQL::writeLatestData(calc_result result) {
    // One row per visualization, its last entry winning; a missing value
    // (NULL) leaves its column as it is. An entry without a finite value
    // moves only the time on, and without a time it writes nothing.
    std::vector<std::string> rows;
    std::vector<int> ids;
    const auto number = [](float value) {
        return "CAST(" + (std::isfinite(value) ? value_text(value) : std::string("NULL")) + " AS double precision)";
    };
    for (const result_param& param : result.params) {
        const bool finite = std::isfinite(param.value);
        if (!finite && result.receipt_date.empty()) continue;
        const float none = NAN;
        const std::string row = "(" + std::to_string(param.visualization_id) + ", " + number(param.value) + ", " +
                                number(finite ? param.middle : none) + ", " + number(finite ? param.trend : none) +
                                ", " + number(finite ? param.monotone : none) + ")";
        const auto same = std::find(ids.begin(), ids.end(), param.visualization_id);
        if (same != ids.end()) {
            rows[static_cast<std::size_t>(same - ids.begin())] = row;
        } else {
            ids.push_back(param.visualization_id);
            rows.push_back(row);
        }
    }
    if (rows.empty()) return;
    std::string sql =
        "UPDATE VISUALIZATION SET LATEST_RAW_VALUE = COALESCE(latest.raw, VISUALIZATION.LATEST_RAW_VALUE), "
        "LATEST_MIDDLE_VALUE = COALESCE(latest.middle, VISUALIZATION.LATEST_MIDDLE_VALUE), "
        "LATEST_TREND_VALUE = COALESCE(latest.trend, VISUALIZATION.LATEST_TREND_VALUE), "
        "LATEST_MONOTONE_VALUE = COALESCE(latest.monotone, VISUALIZATION.LATEST_MONOTONE_VALUE)";
    if (!result.receipt_date.empty())
        sql += ", VALUE_AT = TO_TIMESTAMP('" + quoted(result.receipt_date) + "', 'yyyy-mm-dd hh24:mi:ss.ff6')";
    sql += " FROM (VALUES ";
    for (const std::string& row : rows) sql += row + ", ";
    sql.resize(sql.size() - 2);
    execute(sql + ") AS latest (id, raw, middle, trend, monotone) WHERE VISUALIZATION.ID = latest.id");
}

void WorkPostgreSQL::writeRulVisualization(int visualization_id, std::string bytes) {
    if (!is_hex_bytes_text(bytes)) {
        throw std::invalid_argument("remaining-life data is not \\x and hexadecimal digits: " + bytes);
    }
    // An escape-string literal: the backslash of "\\x" doubled.
    execute("UPDATE visualization SET rul_data = E'\\" + bytes + "' WHERE id = " + std::to_string(visualization_id));
}

void WorkPostgreSQL::write_result_column(ResultColumn column, const std::vector<result_temp>& rows) {
    if (rows.empty()) return;
    UnitOfWork work(this);
    // Rows a failed job of the same transaction left behind must not join.
    writeData("TRUNCATE TABLE result_temp");
    const std::string ids = writeResultTmp(rows);
    writeData(std::string("UPDATE RESULT_BASE SET ") + column_name(column) +
              "=result_temp.value FROM result_temp WHERE result_base.visualization_id IN (" + ids +
              ") AND result_base.visualization_id=result_temp.v_id AND "
              "result_base.receipt_date=result_temp.receipt_date");
    work.commit();
}

bool WorkPostgreSQL::writeResult(std::string, calc_result result) {
    bool whole = true;
    const std::string P = std::to_string(result.param_info_id);
    const std::string D = timestamp(result.receipt_date);
    const std::string S = std::to_string(result.source);
    const std::string C = std::to_string(result.status_calc);
    const std::string W = std::to_string(result.status_vector);
    const std::string H = bool_text(result.has_raw_data);
    // "( nextval('id_result'), P, D, S, 'name', X, C, W, V, H)"
    const auto row_values = [&](const result_param& param) {
        return "( nextval('id_result'), " + P + ", " + D + ", " + S + ", '" + quoted(param.name_param) + "', " +
               value_text(param.value) + ", " + C + ", " + W + ", " + std::to_string(param.visualization_id) + ", " +
               H + ")";
    };
    if (getValueInt("SELECT COUNT(*) FROM RESULT WHERE PARAM_INFO_ID = " + P) == 0) {
        std::string sql = kResultColumns;
        bool added = false;
        for (const result_param& param : result.params) {
            const std::string V = std::to_string(param.visualization_id);
            if (getValueInt("SELECT COUNT(*) FROM RESULT WHERE VISUALIZATION_ID = " + V + " AND RECEIPT_DATE = " + D) !=
                0) {
                whole = false;
                continue;
            }
            sql += row_values(param) + ", ";
            added = true;
        }
        if (added) {
            sql.resize(sql.size() - 2);
            execute(sql);
        }
    } else {
        for (const result_param& param : result.params) {
            const std::string key = " WHERE PARAM_INFO_ID = " + P +
                                    " AND VISUALIZATION_ID = " + std::to_string(param.visualization_id) +
                                    " AND RECEIPT_DATE = " + D;
            if (getValueInt("SELECT COUNT(*) FROM RESULT" + key) == 0) {
                execute(kResultColumns + row_values(param));
            } else {
                execute("UPDATE RESULT SET VALUE = " + value_text(param.value) + ", STATUS_CALC = " + C +
                        ", STATUS_VECTOR = " + W + key);
            }
        }
    }
    log->print(result.params.empty() ? "result not recorded\n"
                                     : "write result: " + std::to_string(result.params.size()) + " param\n");
    return whole;
}
