// The per-packet object: carries one packet from its PARAM_INFO row through
// telemetry parsing, FU_RAW decoding, the module adapter of its type, result
// binding and writing. One object per packet and thread; the pointers belong
// to the caller and outlive the object.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "types.h"

class DataBase;
class Module;
class Aggregate;
class DataCache;
class PrintLog;
class DataMotor;
class DataBearing;
struct SettingQuery;

class DataParsing {
public:
    DataParsing(DataBase* db, Module* module, param_info packet, PrintLog* logger, bool history,
                Aggregate* aggregate, std::vector<visualization> visualizations, DataCache* cache);
    ~DataParsing() = default;
    DataParsing(const DataParsing&) = delete;
    DataParsing& operator=(const DataParsing&) = delete;

    // Packet acceptance and its log text.
    bool verify();
    std::string print();
    // Splits a ';'-separated telemetry text, appending the pieces to `list`.
    static void parsing_tu(std::string text, std::vector<std::string>& list);
    // Telemetry values by name from a TU_ERROR text (JSON or ';' form); a
    // ';' field that is no 32-bit number raises an error naming the field
    // and the packet.
    static std::map<std::string, int32_t> parse_telemetry(const std::string& text, int32_t packet_id);
    // Whether the service processes this pair of packet and module type.
    static bool processed_pair(int type_param, int type_mod);

    // FU_RAW rows of the packet, decoded into samples, series and texts.
    void readData();
    // One sample: `hex` is most significant digit first.
    static double string_to_double(std::string hex, int c_type);
    // The `count` digits of `data` at `from`, byte pairs in reverse order:
    // a little-endian number written most significant digit first, and back.
    static std::string reversed_bytes(const std::string& data, std::size_t from, std::size_t count);
    // Decodes one row by its form; returns why the row is rejected (its data
    // do not fit the form's layout, hold digits that are not hexadecimal or
    // a series time without a date), empty when it is accepted.
    static std::string decode_raw(raw& row);

    // One run per control point (or one without): letter maps, motor and
    // bearing, adapter dispatch, running state of the equipment.
    void setControlPoint(control_point point);
    void run(bool with_control_point);
    // Letters 0 to 2 of an axis-order text name the axes or phases of the
    // first sensor, letters 3 to 5 those of the second.
    static void map_axis_letters(std::string text, std::map<std::string, std::string>& axes_1,
                                 std::map<std::string, std::string>& axes_2,
                                 std::map<std::string, std::string>& phases_1,
                                 std::map<std::string, std::string>& phases_2);
    void control_defects();

    // Result binding and writing.
    void updateLatest(int index, std::vector<visualization> visualizations);
    void updateLatest(std::string kind, int index, std::map<std::string, double> values);
    std::string print_result(calc_result result);
    void write(calc_result result);
    void write_kafka(calc_result result, std::string topic, int client_id);

    // Telemetry control.
    bool control_tu(std::vector<visualization> visualizations);
    void write_tu_msg(std::vector<visualization> visualizations);
    void tu_threshold_control(std::vector<visualization> visualizations);

    // Control-point statuses of the packet's results.
    void computeStatus(std::vector<visualization> visualizations);

    // Moving medians, trends and remaining life of stored values.
    void computeMiddle(std::vector<visualization> visualizations, int window, int index);
    void computeTrend(std::string trend_start, int horizon_days, std::vector<visualization> visualizations,
                      int index);
    // The stored forecast of a visualization read back: notifications when a
    // forecast value passes its orange threshold.
    void analyzeRul(visualization v);

    // Module adapters, one per module type; each returns true when it
    // appended a result.
    bool computeModule1(DataMotor* motor, DataBearing* bearing);
    bool computeModule2();
    bool computeModule3(DataMotor* motor, DataBearing* bearing);
    bool computeModule5(DataMotor* motor, DataBearing* bearing);
    bool computeModule6(DataMotor* motor, DataBearing* bearing);
    bool computeModule6_single(DataMotor* motor, DataBearing* bearing);
    bool computeModule7(DataMotor* motor, DataBearing* bearing);
    bool computeModule8();
    bool computeModule10(DataMotor* motor, DataBearing* bearing);
    bool computeModule11();
    bool computeModule101(DataMotor* motor, DataBearing* bearing);
    bool computeModule102(DataMotor* motor, DataBearing* bearing);
    bool computeModule103();
    bool computeModule104();
    bool computeModule105();
    bool computeModule106();

    // Frame of the adapters: a result of this packet and control point with
    // no values yet; a named value of this adapter call; the result with
    // the call's named values appended; a temperature sensor fault of the
    // named reading (notified unless reprocessing, and, when
    // `needs_channels`, only while the packet has channels); a calibration
    // setting of the packet, and that setting replacing `value` where the
    // query's places hold one. The lookup reads 0 where no place holds the
    // key, so takeSetting never lets a later place's 0 (a setting stored as
    // 0 included) replace a value an earlier place gave.
    calc_result newResult(uint32_t status_calc) const;
    void setValue(const std::string& name, float value);
    void appendResult(calc_result result);
    void temperatureFault(calc_result& result, const std::string& name, uint32_t base, bool needs_channels);
    double setting(const SettingQuery& query) const;
    void takeSetting(const SettingQuery& query, double& value) const;

    // Readers of the vibration modules' output tables into named values
    // (three-, two- and one-axis tables).
    template <typename Table>
    void parsing_TimeSignalData(Table table, std::map<std::string, float>& values);
    template <typename Table>
    void parsing_TimeSignalData_2x(Table table, std::map<std::string, float>& values);
    template <typename Table>
    void parsing_TimeSignalData_1x(Table table, std::map<std::string, float>& values);

    bool history = false;  // reprocessing: no notifications, no status writes
    DataBase* db = nullptr;
    Module* module = nullptr;
    std::string organization_alias;
    int64_t source = 0;
    bool calculated = false;  // what the adapter run last returned
    std::string receipt_date;
    int32_t type_param = 0;  // packet type; 0 is telemetry
    int32_t type_mod = 0;
    param_info packet;
    int32_t channel_id = 0;  // equipment without control points: the module's own channel
    std::string axis_order;  // ... and its axis order
    std::vector<raw> raws;
    std::vector<module_param> module_params;
    // Ten defect codes followed by the level of each.
    std::array<uint32_t, 20> defect_table{};
    double frm = 0.0;  // rotor frequency
    std::map<int, int> defects;  // defect code to level, for the whole packet
    std::map<std::string, int32_t> telemetry;
    std::map<std::string, std::string> axis_map_1{{"x", "x"}, {"y", "y"}, {"z", "z"}};
    std::map<std::string, std::string> axis_map_2{{"x", "x"}, {"y", "y"}, {"z", "z"}};
    std::map<std::string, std::string> phase_map_1{{"a", "a"}, {"b", "b"}, {"c", "c"}};
    std::map<std::string, std::string> phase_map_2{{"a", "a"}, {"b", "b"}, {"c", "c"}};
    DataCache* cache = nullptr;
    PrintLog* logger = nullptr;
    bool invalid = false;  // raw data missing or malformed
    int32_t packet_id = 0;
    // Named values of the whole packet: every adapter call of every control
    // point adds to them, later writes winning.
    std::map<std::string, float> values;
    // Named values of the current adapter call (of the current entry for the
    // series adapters): what its result carries.
    std::map<std::string, float> run_values;
    std::vector<calc_result> results;
    Aggregate* aggregate = nullptr;
    std::vector<channel> channels;  // channels of the equipment's control points
    control_point current_control_point;
    std::vector<visualization> visualizations;
    // Defects the last run added or changed: notified for that run's control
    // point only.
    std::map<int, int> run_defects;

private:
    // Field `field` (from 0) of a split ';' telemetry text of the packet
    // that `owner` describes.
    static int32_t telemetry_field(const std::vector<std::string>& pieces, std::size_t field,
                                   const std::string& owner);
    bool channelNamesRawRow() const;
    // The entries of the first raw row's series in ascending time.
    std::vector<std::pair<std::string, double>> seriesInTimeOrder() const;
    bool computeSeries(const std::function<void(calc_result&, uint32_t, double)>& reading);
    void storeParameterRows(const std::function<std::string(const std::string&)>& rename = {});
    bool computeReading(int form, const std::string& name, bool takes_parameters);
    void dispatch(DataMotor* motor, DataBearing* bearing);
    void updateAggregateMode();
};
