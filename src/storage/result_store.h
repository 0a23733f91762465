// What the service computes from packets, stored and read back: result
// values with their medians, trends and monotonicities, the processing
// record of each packet, defects, the latest values and remaining-life
// forecasts of the visualizations, and the stored histories the moving
// medians, trends and telemetry checks read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "types/types.h"

class NotificationStore;
class PrintLog;

// A per-sample column of RESULT_BASE that the stored-value jobs fill.
enum class ResultColumn { middle, trend, monotone };

// Rows of RESULT_BASE read back, newest first; index i of each list belongs
// to row i.
struct StoredValues {
    std::vector<int32_t> param_info_ids;  // filled by the readers that say so
    std::vector<std::string> receipt_dates;
    std::vector<long> ids;
    std::vector<double> values;
    std::vector<double> rotor_frequencies;  // filled by the readers that say so
};

class ResultStore {
public:
    // One RESULT_BASE row per named value. With `check`, a value already
    // stored for the visualization and receipt time is overwritten; without,
    // such a duplicate is rejected by the database and the result's other
    // values are still written. False when a duplicate was rejected.
    virtual bool writeResultBase(std::string organization_alias, calc_result result, bool check) = 0;
    // The result's values as store_result_values below stores them, a
    // duplicate logged and notified through `notices`. A storage may write
    // the values and the notice in one statement.
    virtual void store_values(NotificationStore& notices, PrintLog& log, const std::string& organization_alias,
                              const calc_result& result, bool check);
    // The packet's processing record in MATH_HISTORY.
    virtual void writeResultMathHistory(std::string organization_alias, calc_result result) = 0;
    // Replaces the packet's defect row by the smallest defect code and its level.
    virtual void writeDefects(int param_info_id, std::map<int, int> defects) = 0;
    // Latest finite values of each named value of the result and their time.
    virtual void writeLatestData(calc_result result) = 0;
    // The stored forecast of a visualization: "\x" and two hexadecimal
    // digits per byte, as it reads back.
    virtual void writeRulVisualization(int visualization_id, std::string bytes) = 0;
    // The visualization's stored forecast withdrawn: NULL, as a
    // visualization that never had one.
    virtual void withdraw_forecast(int visualization_id) = 0;
    // Sets the column of the rows named by visualization id and receipt
    // time, all in one unit of work. Nothing happens for no rows.
    virtual void write_result_column(ResultColumn column, const std::vector<result_temp>& rows) = 0;

    // The newest `count` values of a visualization stored with this status
    // code up to the packet, NULL values left out, newest first.
    virtual StoredValues read_recent_values(int visualization_id, int32_t up_to_packet, int32_t status_calc,
                                            int32_t count) = 0;
    // The newest `count` positive rotor frequencies (visualization of
    // "FRM") stored with this status code up to the packet and, when given,
    // received at or after `since` (a plain date-time text); packet ids and
    // values, newest first.
    virtual StoredValues read_recent_rotor_frequencies(int frm_visualization_id, int32_t up_to_packet,
                                                       const std::optional<std::string>& since, int32_t status_calc,
                                                       int32_t count) = 0;
    // The history of a visualization's non-NULL values stored with this
    // status code up to the packet and, when given, received at or after
    // `since`: its `oldest` first rows and its `newest` last ones (each row
    // once where they meet), newest first, with packet ids and the rotor
    // frequency (visualization of "FRM", NaN without a row) of the packet.
    virtual StoredValues read_value_history(int visualization_id, int frm_visualization_id, int32_t up_to_packet,
                                            const std::optional<std::string>& since, int32_t status_calc,
                                            int32_t oldest, int32_t newest) = 0;
    // Every non-NULL value of a visualization from packet `oldest` to
    // `newest`, with packet ids, newest first.
    virtual StoredValues read_values_between(int visualization_id, int32_t oldest, int32_t newest) = 0;
    // The oldest value of the visualization received within a day before
    // `receipt_date`, as an int; 0 without one.
    virtual int read_first_value_of_day(int visualization_id, const std::string& receipt_date) = 0;
    // The newest value of the visualization, as an int; 0 without one.
    virtual int read_latest_value(int visualization_id) = 0;
    // The values of the visualization's last `count` packets before
    // `packet_id`, newest first (NULL gives 0).
    virtual std::vector<double> read_values_before(int visualization_id, int32_t packet_id, int32_t count) = 0;

protected:
    ~ResultStore() = default;
};

// Stores the result's values in RESULT_BASE (replacing stored ones with
// `check`), for every writer of results. A value the database already
// holds for its visualization and receipt time is a duplicate: it is logged
// and notified and the result's other values are stored all the same.
void store_result_values(ResultStore& results, NotificationStore& notices, PrintLog& log,
                         const std::string& organization_alias, const calc_result& result, bool check);
