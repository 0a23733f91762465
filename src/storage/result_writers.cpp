// Writers of what the service computes from a packet.
#include <cctype>
#include <stdexcept>

#include "storage/WorkPostgreSQL.h"
#include "func/time_text.h"
#include "storage/stored_values.h"

using storage::bool_text;
using storage::value_text;

namespace {

const char* const result_base_columns =
    "INSERT INTO RESULT_BASE (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, VALUE, STATUS_CALC, "
    "VISUALIZATION_ID, HAS_RAW_DATA) VALUES (nextval('result_base_id_seq'), ";
const char* const result_columns =
    "INSERT INTO RESULT (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, NAME_PARAM, VALUE, "
    "STATUS_CALC, STATUS_VECTOR, VISUALIZATION_ID, HAS_RAW_DATA) VALUES ";

// A quoted escape-string literal of bytes in hexadecimal: '\\x' and digits.
bool is_hex_bytes_literal(const std::string& literal) {
    const std::string head = "'\\\\x";
    if (literal.size() < head.size() + 1 || literal.compare(0, head.size(), head) != 0 ||
        literal.back() != '\'') {
        return false;
    }
    for (std::size_t i = head.size(); i + 1 < literal.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(literal[i]))) return false;
    }
    return true;
}

}  // namespace

// By the server's unique-violation state, whatever the language of its
// messages or the name of a partition's index, and by the index's name.
bool WorkPostgreSQL::is_duplicate_result(const pqxx::sql_error& error) {
    return error.sqlstate() == "23505" ||
           std::string(error.what()).find("result_visualization_id_index") != std::string::npos;
}

void WorkPostgreSQL::report_duplicate(const std::string& organization_alias,
                                      const calc_result& result) {
    log->print("error duplicate data\n");
    notificationSystemSave("27", result.source, result.receipt_date, 0, 0, "", 2,
                           organization_alias, result.channel, result.control_point);
}

void WorkPostgreSQL::writeResultBase(std::string organization_alias, calc_result result,
                                     bool check) {
    const std::string P = std::to_string(result.param_info_id);
    const std::string D = timestamp(result.receipt_date);
    const std::string S = std::to_string(result.source);
    const std::string C = std::to_string(result.status_calc);
    const std::string H = bool_text(result.has_raw_data);
    bool duplicate = false;
    for (const result_param& param : result.params) {
        const std::string V = std::to_string(param.visualization_id);
        const std::string X = value_text(param.value);
        const int stored =
            check ? getValueInt("SELECT COUNT(*) FROM RESULT_" + V + " WHERE VISUALIZATION_ID = " +
                                V + " AND RECEIPT_DATE = " + D)
                  : 0;
        try {
            if (stored == 0) {
                execute(result_base_columns + P + ", " + D + ", " + S + ", " + X + ", " + C +
                        ", " + V + ", " + H + ")");
            } else {
                execute("UPDATE RESULT_" + V + " SET VALUE = " + X + ", STATUS_CALC = " + C +
                        " WHERE RECEIPT_DATE = " + D);
            }
        } catch (const pqxx::sql_error& e) {
            // A rejected duplicate does not keep the result's other values out.
            if (!is_duplicate_result(e)) throw;
            duplicate = true;
        }
    }
    if (duplicate) {
        report_duplicate(organization_alias, result);
    } else if (!result.params.empty()) {
        log->print("write result_base: " + std::to_string(result.params.size()) + " param\n");
    }
}

void WorkPostgreSQL::writeResultMathHistory(std::string, calc_result result) {
    const std::string P = std::to_string(result.param_info_id);
    const std::string T = "TO_TIMESTAMP('" + quoted(time_now(2, "+0:00")) +
                          "', 'yyyy-mm-dd hh24:mi:ss')";
    const std::string C = std::to_string(result.status_calc);
    const std::string W = std::to_string(result.status_vector);
    const std::string H = bool_text(result.has_raw_data);
    if (getValueInt("SELECT COUNT(*) FROM MATH_HISTORY WHERE PARAM_INFO_ID = " + P) != 0) {
        execute("UPDATE MATH_HISTORY SET STATUS_CALC = " + C + ", CALCULATED_AT = " + T +
                ", STATUS_VECTOR = " + W + ", HAS_RAW_DATA = " + H + " WHERE PARAM_INFO_ID = " + P);
    } else if (!result.params.empty()) {
        execute("INSERT INTO MATH_HISTORY (PARAM_INFO_ID, CALCULATED_AT, STATUS_CALC, "
                "STATUS_VECTOR, HAS_RAW_DATA) VALUES (" +
                P + ", " + T + ", " + C + ", " + W + ", " + H + ")");
    }
}

void WorkPostgreSQL::writeDefects(int param_info_id, std::map<int, int> defects) {
    const std::string P = std::to_string(param_info_id);
    if (getValueInt("SELECT COUNT(*) FROM DEFECTS WHERE id = " + P) != 0) {
        writeData("DELETE FROM defects WHERE id = " + P);
    }
    if (defects.empty()) return;
    // One row per packet: the smallest defect code with its level.
    const auto& [code, level] = *defects.begin();
    execute("INSERT INTO DEFECTS (ID, DEFECT_CODE, DEFECT_TYPE) VALUES (" + P + ", " +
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
    const std::string A =
        result.receipt_date.empty()
            ? ""
            : " VALUE_AT = TO_TIMESTAMP('" + quoted(result.receipt_date) +
                  "', 'yyyy-mm-dd hh24:mi:ss.ff6')";
    for (const result_param& param : result.params) {
        const std::string where = " WHERE ID = " + std::to_string(param.visualization_id);
        if (std::isfinite(param.value)) {
            std::string sql = "UPDATE VISUALIZATION SET LATEST_RAW_VALUE = " + value_text(param.value);
            const std::pair<const char*, float> latest[] = {{", LATEST_MIDDLE_VALUE = ", param.middle},
                                                            {", LATEST_TREND_VALUE = ", param.trend},
                                                            {", LATEST_MONOTONE_VALUE = ", param.monotone}};
            for (const auto& [piece, value] : latest) {
                if (std::isfinite(value)) sql += piece + value_text(value);
            }
            if (!A.empty()) sql += ", " + A;
            execute(sql + where);
        } else if (!A.empty()) {
            // The time of the latest value moves on while the values stay.
            execute("UPDATE VISUALIZATION SET" + A + where);
        }
    }
}

void WorkPostgreSQL::writeRulVisualization(int visualization_id, std::string literal) {
    if (!is_hex_bytes_literal(literal)) {
        throw std::invalid_argument("remaining-life data is not a quoted hexadecimal literal: " +
                                    literal);
    }
    execute("UPDATE visualization SET rul_data = E" + literal + " WHERE id = " +
            std::to_string(visualization_id));
}

void WorkPostgreSQL::writeResult(std::string organization_alias, calc_result result) {
    const std::string P = std::to_string(result.param_info_id);
    const std::string D = timestamp(result.receipt_date);
    const std::string S = std::to_string(result.source);
    const std::string C = std::to_string(result.status_calc);
    const std::string W = std::to_string(result.status_vector);
    const std::string H = bool_text(result.has_raw_data);
    // "( nextval('id_result'), P, D, S, 'name', X, C, W, V, H)"
    const auto row_values = [&](const result_param& param) {
        return "( nextval('id_result'), " + P + ", " + D + ", " + S + ", '" +
               quoted(param.name_param) + "', " + value_text(param.value) + ", " + C + ", " + W +
               ", " + std::to_string(param.visualization_id) + ", " + H + ")";
    };
    if (getValueInt("SELECT COUNT(*) FROM RESULT WHERE PARAM_INFO_ID = " + P) == 0) {
        std::string sql = result_columns;
        bool added = false;
        for (const result_param& param : result.params) {
            const std::string V = std::to_string(param.visualization_id);
            if (getValueInt("SELECT COUNT(*) FROM RESULT WHERE VISUALIZATION_ID = " + V +
                            " AND RECEIPT_DATE = " + D) != 0) {
                report_duplicate(organization_alias, result);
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
            const std::string key = " WHERE PARAM_INFO_ID = " + P + " AND VISUALIZATION_ID = " +
                                    std::to_string(param.visualization_id) +
                                    " AND RECEIPT_DATE = " + D;
            if (getValueInt("SELECT COUNT(*) FROM RESULT" + key) == 0) {
                execute(result_columns + row_values(param));
            } else {
                execute("UPDATE RESULT SET VALUE = " + value_text(param.value) +
                        ", STATUS_CALC = " + C + ", STATUS_VECTOR = " + W + key);
            }
        }
    }
    log->print(result.params.empty()
                   ? "result not recorded\n"
                   : "write result: " + std::to_string(result.params.size()) + " param\n");
}
