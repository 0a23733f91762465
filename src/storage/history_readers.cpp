// Readers of the stored value histories that the moving medians, the
// trends and the telemetry checks evaluate.
#include <optional>

#include "storage/WorkPostgreSQL.h"

namespace {

std::string number(int64_t value) { return std::to_string(value); }

}  // namespace

stored_values WorkPostgreSQL::read_recent_values(int visualization_id, int32_t up_to_packet, int32_t status_calc,
                                                 int32_t count) {
    stored_values rows;
    getArrayResult(" WHERE VISUALIZATION_ID = " + number(visualization_id) + " AND PARAM_INFO_ID <= " +
                       number(up_to_packet) + " AND VALUE IS NOT NULL AND STATUS_CALC = " + number(status_calc) +
                       " ORDER BY RECEIPT_DATE DESC LIMIT " + number(count),
                   "VALUE", rows.receipt_dates, rows.ids, rows.values);
    return rows;
}

stored_values WorkPostgreSQL::read_recent_rotor_frequencies(int frm_visualization_id, int32_t up_to_packet,
                                                            const std::optional<std::string>& since,
                                                            int32_t status_calc, int32_t count) {
    const std::string since_condition =
        since ? " AND RECEIPT_DATE >= TO_TIMESTAMP('" + quoted(*since) + "','yyyy-mm-dd hh24:mi:ss.ff6')" : "";
    stored_values rows;
    getArrayResultFRM(" WHERE VISUALIZATION_ID = " + number(frm_visualization_id) +
                          " AND VALUE > 0 AND VALUE IS NOT NULL AND PARAM_INFO_ID <= " + number(up_to_packet) +
                          since_condition + " AND STATUS_CALC = " + number(status_calc) +
                          " ORDER BY RECEIPT_DATE DESC LIMIT " + number(count),
                      rows.param_info_ids, rows.values);
    return rows;
}

stored_values WorkPostgreSQL::read_values_between(int visualization_id, int32_t oldest, int32_t newest) {
    stored_values rows;
    getArrayResultId(" WHERE VISUALIZATION_ID = " + number(visualization_id) + " AND PARAM_INFO_ID >= " +
                         number(oldest) + " AND PARAM_INFO_ID <= " + number(newest) + " ORDER BY RECEIPT_DATE DESC",
                     "VALUE", rows.param_info_ids, rows.receipt_dates, rows.ids, rows.values);
    return rows;
}

int WorkPostgreSQL::read_first_value_of_day(int visualization_id, const std::string& receipt_date) {
    return getValueInt("SELECT VALUE FROM RESULT_BASE WHERE  VISUALIZATION_ID = " + number(visualization_id) +
                       " AND receipt_date >= (TO_TIMESTAMP('" + quoted(receipt_date) +
                       "', 'yyyy-mm-dd hh24:mi:ss.ff6') - INTERVAL '01' DAY) ORDER BY receipt_date ASC LIMIT 1");
}

int WorkPostgreSQL::read_latest_value(int visualization_id) {
    return getValueInt("SELECT VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = " + number(visualization_id) +
                       " ORDER BY receipt_date DESC LIMIT 1");
}

std::vector<double> WorkPostgreSQL::read_values_before(int visualization_id, int32_t packet_id, int32_t count) {
    std::vector<std::vector<double>> rows;
    readDataTable("SELECT VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = " + number(visualization_id) +
                      " AND PARAM_INFO_ID < " + number(packet_id) + " ORDER BY PARAM_INFO_ID DESC LIMIT " +
                      number(count),
                  rows);
    std::vector<double> values;
    for (const auto& row : rows) values.push_back(row.empty() ? 0.0 : row.front());
    return values;
}
