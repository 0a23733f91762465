// The storage over PostgreSQL (libpqxx 6): one connection per object, and
// the one implementation of every store interface (DataBase.h). It hands
// its work to three parts, each with a state of its own:
//
//   session.h        the connection, its reconnects and their pauses, the
//                    statements prepared on it, the fault hook, and the
//                    round trips of every statement;
//   open_unit.h      the unit of work open on the session, from BEGIN to
//                    COMMIT: its held writes, sent pipelined, and its
//                    notifications; made for one unit and ended with it;
//   the catalogues   the statements of one family of tables, each family in
//                    its own files (packet_readers.cpp, result_writers.cpp,
//                    ...): the operations of this class, which run their
//                    statements only through statements() (statement_runner.h),
//                    on the open unit or else on the session.
//
// Each statement the service sends is prepared once per connection under
// its name and executed with parameters (statement_parameters.h); only a
// subclass for tools and tests sends texts composed by their caller.
// Outside a unit of work a statement commits on its own (read committed);
// inside one it runs in the unit's transaction (open_unit.h). Each
// transaction that fills the scratch table result_temp has its own (a
// temporary table that shadows the shared one, made at its first use and
// dropped at commit), so the moving-median and trend jobs of different
// threads and instances never meet there and need no lock. It never
// outlives its transaction: a server ends a session that it terminates (a
// fast shutdown, a failover) by dropping the session's temporary tables in
// a transaction of their own, and under synchronous replication with the
// standby gone that commit waits for ever, so the server would never stop
// and the service would wait on it. The object may keep the configured
// equipment model in memory (equipment_model.h).
#pragma once

#include <memory>
#include <string>

#include "log/PrintLog.h"
#include "metrics/service_metrics.h"
#include "storage/DataBase.h"
#include "storage/fault_hook.h"
#include "storage/pauses.h"
#include "storage/session.h"
#include "storage/start_refusal.h"

namespace storage {
struct EquipmentSnapshot;
class OpenUnit;
}  // namespace storage

class WorkPostgreSQL : public DataBase {
public:
    // Connects before returning: at once, and while the database cannot be
    // reached or refuses the connection again after the pauses of
    // `reconnect`, each failed attempt logged. Empty texts are left to
    // libpq's defaults and environment. The password is never logged.
    // `fault` is the test aid of fault_hook.h; off unless given.
    // `application_name` names the sessions in the server's views; none
    // when empty. With Refusals::raised_at_first_connect a first connect
    // that an operator must mend (start_refusal.h) raises StartRefused
    // instead of being tried again. `first_failure_note` is logged once,
    // after the first failure of the first connect (where the login came
    // from, database_login.h).
    WorkPostgreSQL(std::string host, std::string dbname, std::string user, std::string password, PrintLog* log,
                   storage::Pauses reconnect_pauses = {}, storage::FaultHook fault = {},
                   std::string application_name = {}, storage::Refusals refusals = storage::Refusals::retried,
                   std::string first_failure_note = {});
    ~WorkPostgreSQL() override;

    // Reports there the reopened connections, the statements the server
    // refused (but those of a unit without savepoints, which its loop runs
    // again) and the notifications written: those of a unit of work once
    // the unit has committed (none of a unit rolled back), others at once.
    void set_metrics(const ServiceMetrics& metrics) { session.set_metrics(metrics); }

    // Checks, once connected and before anything else, that the database
    // fits this program, and raises StartRefused with one line when it does
    // not: its schema version (schema_version.h), every statement of the
    // service prepared (a missing table or column), and the privileges the
    // statements use.
    // Waits while an upgrade runs; a connection lost meanwhile is opened
    // again and the check repeated.
    void check_fit();

    void closeConnect() override;
    void openConnect() override;

    void begin_work() override;
    void commit_work() override;
    void rollback_work() override;
    void set_savepoints(bool on) override { savepoints = on; }

    // --- packets ---------------------------------------------------------
    void readParamInfo(int id, param_info& packet) override;
    void readParamInfo(long source, std::string time_from, std::string time_to,
                       std::vector<param_info>& packets) override;
    void readRaw(int param_info_id, std::vector<raw>& raws) override;
    NextPackets read_next_packets(const NextPacketsAsk& ask) override;
    std::vector<param_info> read_source_packets(int64_t source, int32_t after, int32_t up_to, int32_t limit) override;
    int32_t read_highest_processed_packet_id() override;
    int32_t read_highest_processed_packet_of_share(const SourceShare& share) override;
    std::string read_previous_telemetry(int64_t source, int32_t packet_id) override;
    int count_recent_packets(int64_t source, const std::string& now, int64_t minutes) override;

    // --- equipment model -------------------------------------------------
    void readModule(long source, unsigned int& config, int& type_module, int& gateway_id, int& revision,
                    int& broadcasting_period, bool& multichannel, int& aggregate_id, std::string& utc,
                    std::string& organization_alias, int& module_id) override;
    void readModule(std::vector<module_data>& modules) override;
    void getModulesGateway(int gateway_id, std::vector<module_data>& modules) override;
    void getOrganization(std::map<std::string, int>& organizations) override;
    void getGateway(int control, std::vector<gateway>& gateways) override;
    void readChannel(long source, std::vector<channel>& channels) override;
    std::vector<std::pair<int, int>> read_module_links(long source) override;
    int read_aggregate_of_module(long source) override;
    void readControlPoint(int aggregate_id, std::map<int, float>& coefficients) override;
    std::vector<int> read_control_point_motors(int control_point_id) override;
    std::vector<int> read_control_point_bearings(int control_point_id) override;
    void readAggregate(int control_point_id, int& aggregate_id, int& node_id, int& type_aggregate_id,
                       int& type_equipment_id, int& status_type, int& rul_days, std::string& trend_start,
                       std::string& name, std::string& organization_alias) override;
    void readMotor(int id, int& power, int& speed, int& i, int& u, int& p2, int& class_vibro) override;
    void readBearing(int id, double& ball_diameter, int& count_balls, int& type_bearing, double& inner_diameter,
                     double& external_diameter, double& angle) override;
    void readModuleParam(int type_module, int revision, std::vector<module_param>& params) override;
    void readVisualization(long source, std::vector<visualization>& visualizations) override;
    void read_visualization_settings(long source, std::vector<visualization>& visualizations) override;
    void load_equipment_model() override;
    bool knows_source(int64_t source) override;

    // --- results ---------------------------------------------------------
    bool writeResultBase(std::string organization_alias, calc_result result, bool check) override;
    // In a unit that holds its writes back (the main loop's, with the
    // equipment model in memory), the values and a duplicate's notice in
    // one held statement, logged when it has run.
    void store_values(NotificationStore& notices, PrintLog& log, const std::string& organization_alias,
                      const calc_result& result, bool check) override;
    void writeResultMathHistory(std::string organization_alias, calc_result result) override;
    void writeDefects(int param_info_id, std::map<int, int> defects) override;
    void writeLatestData(calc_result result) override;
    void writeRulVisualization(int visualization_id, std::string bytes) override;
    void withdraw_forecast(int visualization_id) override;
    void write_result_column(ResultColumn column, const std::vector<result_temp>& rows) override;
    StoredValues read_recent_values(int visualization_id, int32_t up_to_packet, int32_t status_calc,
                                    int32_t count) override;
    StoredValues read_recent_rotor_frequencies(int frm_visualization_id, int32_t up_to_packet,
                                               const std::optional<std::string>& since, int32_t status_calc,
                                               int32_t count) override;
    StoredValues read_value_history(int visualization_id, int frm_visualization_id, int32_t up_to_packet,
                                    const std::optional<std::string>& since, int32_t status_calc, int32_t oldest,
                                    int32_t newest) override;
    StoredValues read_values_between(int visualization_id, int32_t oldest, int32_t newest) override;
    int read_first_value_of_day(int visualization_id, const std::string& receipt_date) override;
    int read_latest_value(int visualization_id) override;
    std::vector<double> read_values_before(int visualization_id, int32_t packet_id, int32_t count) override;

    // --- notifications ---------------------------------------------------
    void raise(const std::string& code, const Notice& notice) override;
    void raise_recommending(const std::string& code, const Notice& notice, int recommendation_id) override;
    void close(const std::string& code, const Notice& notice) override;
    bool isMessageActive(std::string code) override;
    bool isRecommendationActive(int id, int type_message) override;
    int getRecommendationCode(std::string code, int type_message) override;

    // --- statuses --------------------------------------------------------
    void readStatusElement(int control_point_id, float& status) override;
    void writeStatusControlPoint(float status, float status_max, int control_point_id, std::string date) override;
    void writeStatusAggregate(float status, float status_max, int aggregate_id, std::string date) override;
    void writeStatusStatusAggregate(float status, int aggregate_id, std::string date) override;
    void writeAggregateMode(int aggregate_id, int mode) override;
    void setHardwareStatusModule(long source, unsigned int bit) override;
    void setConnectionStatus(std::string table, int id, int status) override;
    void setConnectionStatusOrganization(std::string organization_alias, int status) override;

    // --- instances and recalculation requests ----------------------------
    void readCalculation(std::vector<int>& ids, int& smallest) override;
    void readVskCalculation(int id, std::string& settings) override;
    void writeCalculation(int id, std::string ip, int lag) override;
    void updateCalculation(int id, int lag, int last_calculated, std::string sync_time) override;
    void updateCalculation(int id, std::string ip) override;
    void writeVersion(int id, std::string version) override;
    int32_t read_progress(int id) override;
    SharedSources apply_share(int id, const SourceShare& share, int32_t passed) override;
    void record_source_progress(int id, int64_t source, int32_t passed_to) override;
    int32_t read_source_progress(int id, int64_t source) override;
    void readRecalculation(int& id, long& source, std::string& time_start, std::string& time_stop,
                           std::string& time_calculation) override;
    void getStateRecalculation(int id, int& state, int& control) override;
    bool claim_recalculation(int id, std::string first_receipt) override;
    void writeRecalculation(int id, int state, std::string time_calculation) override;
    std::string read_request_progress(int id) override;
    bool finish_request(int id, const std::string& last_receipt, const std::string& expected) override;
    std::vector<int> read_running_requests() override;
    bool any_request_running() override;
    bool request_runnable(int id) override;
    void finish_request_unrun(int id) override;
    bool return_request(int id) override;
    bool try_lock_request(int id) override;
    void unlock_request(int id) override;

    // --- further typed operations ----------------------------------------
    // Inserts the scratch rows in one statement and returns their
    // visualization ids joined by ", " (empty, and nothing run, for no rows).
    std::string writeResultTmp(std::vector<result_temp> rows);
    // The older wide result table RESULT; false when a value was a
    // duplicate and left out.
    bool writeResult(std::string organization_alias, calc_result result);
    void writeStatusStatusElement(long source, float status, int param_info_id, int channel_id, int control_point_id);

protected:
    // A text composed in full by the caller, neither prepared nor with
    // parameters, under the rules of units of work: for tools and tests,
    // which may compose any statement, never for the service's own
    // operations. `query` for a text that may change data, `read` for one
    // that changes nothing.
    storage::Rows query(const std::string& sql);
    storage::Rows read(const std::string& sql);
    // What the catalogues run their statements on: the open unit of work,
    // else the session.
    storage::StatementRunner& statements();

private:
    void check_fit_once();
    void check_fit_while_locked();

    std::unique_ptr<storage::Connection> connection;  // opened and replaced by the session
    PrintLog* log;
    std::string host;
    std::string dbname;
    std::string user;
    std::string password;
    std::string application_name;
    storage::Session session;
    bool savepoints = false;                  // of the units begun from now on
    std::unique_ptr<storage::OpenUnit> unit;  // none outside a unit of work
    // The configured equipment model in memory; none until it is read.
    std::unique_ptr<const storage::EquipmentSnapshot> model;
};
