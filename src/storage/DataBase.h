// The service's only window on the stored plant data: every read and write
// against the database passes through these operations. Outside a unit of
// work each runs its statement in a short transaction of its own; inside
// one, everything belongs to the unit's transaction (see beginWork). They
// let the database client's exceptions (pqxx::broken_connection for a lost
// connection, pqxx::sql_error for a rejected statement) reach the caller,
// unless their description says otherwise.
//
// Conventions of every reader: a numeric column is read from its text as a
// formatted stream extraction of the target type reads it (the longest
// decimal beginning, "12.7" into an int gives 12; a text that does not begin
// with a number, such as "NaN", gives 0); a NULL column leaves the target as
// it was. Time columns travel as the database's own text. Out-arguments of
// list type are appended to unless said otherwise.
//
// Conventions of every writer: texts are quoted by the connection's own
// rules; a value that is NaN or infinite is stored as NULL; an id of 0 or an
// empty text stands for "none" where the operation says so.
//
// The objects that use storage hold a DataBase* they do not own; each thread
// owns one implementation object, and so one connection.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "types.h"

class DataBase {
public:
    DataBase() = default;
    DataBase(const DataBase&) = delete;
    DataBase& operator=(const DataBase&) = delete;

    // --- connection ----------------------------------------------------
    // Closes the connection (the destructor's job).
    virtual void closeConnect() = 0;
    // Opens a new connection, retrying after a pause until it succeeds, and
    // makes it the object's connection. Called again after a lost connection:
    // until then every operation raises pqxx::broken_connection, so nothing
    // reconnects behind the caller's back.
    virtual void openConnect() = 0;

    // --- units of work -----------------------------------------------------
    // Everything the object runs between beginWork and commitWork belongs to
    // one transaction: nothing of it is visible to other connections before
    // the commit, and a rollback or a lost connection undoes all of it.
    // Inside a unit a statement the server rejects undoes only its own
    // effect: its exception reaches the caller and the unit can go on and
    // commit what came before. A unit begun while one is open joins it: its
    // commit and rollback only leave it, and the outermost unit decides.
    virtual void beginWork() = 0;
    virtual void commitWork() = 0;
    // Nothing happens when no unit is open.
    virtual void rollbackWork() = 0;

    // --- statements composed by the caller -------------------------------
    // Every column of every row read in turn into one int: the last non-NULL
    // value; 0 without rows. The statement may change data (an update with
    // RETURNING); those of the three readers below, and of readDataTable,
    // read only.
    virtual int getValueInt(std::string sql) = 0;
    // First column of the last row; empty without rows or for NULL.
    virtual std::string getValueString(std::string sql) = 0;
    // One list of ints per row (NULL and non-numbers give 0).
    virtual void getValue(std::string sql, std::vector<std::vector<int>>& rows) = 0;
    // The first column of each row (NULL gives the empty text).
    virtual void getValue(std::string sql, std::vector<std::string>& column) = 0;

    // --- organizations and gateways ----------------------------------------
    // Organization alias to connection status; not emptied first.
    virtual void getOrganization(std::map<std::string, int>& organizations) = 0;
    // Gateways of one supervision kind (connection_status_control) whose node
    // and organization exist.
    virtual void getGateway(int control, std::vector<gateway>& gateways) = 0;

    // --- packets -----------------------------------------------------------
    // The packet with this id; the record keeps id 0 when there is none.
    virtual void readParamInfo(int id, param_info& packet) = 0;
    // Measurement packets of a source (0: every source) received strictly
    // between the two time texts, in receipt order.
    virtual void readParamInfo(long source, std::string time_from, std::string time_to,
                               std::vector<param_info>& packets) = 0;

    // --- equipment model ---------------------------------------------------
    // POWER, SPEED, I, U, P2, CLASS_VIBRO of a motor. A value that cannot be
    // converted is logged and leaves its argument and the later ones as they
    // were; database errors propagate.
    virtual void readMotor(int id, int& power, int& speed, int& i, int& u, int& p2,
                           int& class_vibro) = 0;
    // Ball diameter, number of balls, bearing type, inner and external
    // diameter, contact angle in degrees; NULL leaves an argument as it was.
    virtual void readBearing(int id, double& ball_diameter, int& count_balls, int& type_bearing,
                             double& inner_diameter, double& external_diameter,
                             double& angle) = 0;
    // The module that sent packets of `source`: option word (0x80000000 when
    // there is no CONFIG), type, gateway, revision, broadcasting period,
    // multichannel flag, and through its active channel links the aggregate,
    // UTC offset text and organization alias; last the module id. A value
    // that cannot be converted is logged; database errors propagate.
    virtual void readModule(long source, unsigned int& config, int& type_module, int& gateway_id,
                            int& revision, int& broadcasting_period, bool& multichannel,
                            int& aggregate_id, std::string& utc, std::string& organization_alias,
                            int& module_id) = 0;
    // Every module with its gateway's organization; the list is replaced.
    virtual void readModule(std::vector<module_data>& modules) = 0;
    // Sets bit `bit` (0..31) of the module's hardware status.
    virtual void setHardwareStatusModule(long source, unsigned int bit) = 0;
    // Modules of a gateway that have a broadcasting period; the list is
    // replaced and gateway_id stays 0.
    virtual void getModulesGateway(int gateway_id, std::vector<module_data>& modules) = 0;
    // Channels of a module, one entry per control-point link (a channel
    // without a link once, with control point 0 and inactive).
    virtual void readChannel(long source, std::vector<channel>& channels) = 0;
    // Control point id to significance coefficient of an aggregate; existing
    // keys keep their value.
    virtual void readControlPoint(int aggregate_id, std::map<int, float>& coefficients) = 0;
    virtual void readModuleParam(int type_module, int revision,
                                 std::vector<module_param>& params) = 0;
    // The aggregate that owns a control point, with its node's organization;
    // nothing changes when there is none.
    virtual void readAggregate(int control_point_id, int& aggregate_id, int& node_id,
                               int& type_aggregate_id, int& type_equipment_id, int& status_type,
                               int& rul_days, std::string& trend_start, std::string& name,
                               std::string& organization_alias) = 0;
    // One list of doubles per row (NULL and non-numbers give 0.0).
    virtual void readDataTable(std::string sql, std::vector<std::vector<double>>& rows) = 0;
    // Stored status of a control point; unchanged when NULL or missing.
    virtual void readStatusElement(int control_point_id, float& status) = 0;

    // --- value histories of RESULT_BASE ------------------------------------
    // `condition` is the rest of the statement after "FROM RESULT_BASE "
    // (" WHERE ... ORDER BY ... LIMIT ..."). Every output list is emptied
    // first, so the lists stay parallel: index i of each belongs to row i.
    virtual void getArrayResult(std::string condition, std::string column,
                                std::vector<std::string>& receipt_dates, std::vector<long>& ids,
                                std::vector<double>& values) = 0;
    // As getArrayResult, leaving out the rows whose column is NULL.
    virtual void getArrayResultId(std::string condition, std::string column,
                                  std::vector<int>& param_info_ids,
                                  std::vector<std::string>& receipt_dates, std::vector<long>& ids,
                                  std::vector<double>& values) = 0;
    virtual void getArrayResultFRM(std::string condition, std::vector<int>& param_info_ids,
                                   std::vector<double>& values) = 0;

    // Named values of a source that have an observed parameter.
    virtual void readVisualization(long source, std::vector<visualization>& visualizations) = 0;
    // Raw rows of a packet, in the database's order.
    virtual void readRaw(int param_info_id, std::vector<raw>& raws) = 0;
    // As getArrayResult, for VALUE with its visualization id.
    virtual void readResult(std::string condition, std::vector<int>& visualization_ids,
                            std::vector<int>& param_info_ids,
                            std::vector<std::string>& receipt_dates, std::vector<long>& ids,
                            std::vector<double>& values) = 0;

    // --- recalculation requests --------------------------------------------
    // The oldest request waiting to run (state 1, control 1); nothing changes
    // when there is none.
    virtual void readRecalculation(int& id, long& source, std::string& time_start,
                                   std::string& time_stop, std::string& time_calculation) = 0;
    virtual void getStateRecalculation(int id, int& state, int& control) = 0;
    // Moves a waiting request (state 1) to running (state 2) in one
    // conditional update, for a worker whose packets begin at
    // `first_receipt`: refused when the request is not waiting or its
    // progress has already reached that packet. The progress is left as it
    // is, so a worker that dies before its first packet is done loses none.
    // Whether the request was taken.
    virtual bool claimRecalculation(int id, std::string first_receipt) = 0;

    // --- notifications -----------------------------------------------------
    // Gives every active notification of the key the new status. `date` is
    // not used; an empty alias matches notifications stored without one.
    virtual void setNotificationStatus(std::string code, long source, std::string date, int status,
                                       int gateway_id, int type_message,
                                       std::string organization_alias, int channel_id,
                                       int control_point_id) = 0;
    // Stores a notification unless an equal one exists within a day before
    // `date` (the rules depend on code and message type). 0 and the empty
    // text are stored as NULL.
    virtual void notificationSave(std::string code, long source, std::string date, int status,
                                  int gateway_id, std::string additional_info, int type_message,
                                  std::string organization_alias, int recommendation_id,
                                  int channel_id, int control_point_id, bool diagnostic_mode,
                                  int visualization_id) = 0;
    // notificationSave for the service's own codes: only when the code is
    // shown, with the code's recommendation.
    virtual void notificationSystemSave(std::string code, long source, std::string date, int status,
                                        int gateway_id, std::string additional_info,
                                        int type_message, std::string organization_alias,
                                        int channel_id, int control_point_id) = 0;

    // --- writers -----------------------------------------------------------
    // Runs a statement composed by the caller.
    virtual void writeData(std::string sql) = 0;
    // Replaces the packet's defect row by the smallest defect code and its level.
    virtual void writeDefects(int param_info_id, std::map<int, int> defects) = 0;
    virtual void writeVersion(int id, std::string version) = 0;
    // Inserts the scratch rows in one statement and returns their
    // visualization ids joined by ", " (empty, and nothing run, for no rows).
    virtual std::string writeResultTmp(std::vector<result_temp> rows) = 0;
    // The older wide result table RESULT.
    virtual void writeResult(std::string organization_alias, calc_result result) = 0;
    // One RESULT_BASE row per named value. With `check`, a value already
    // stored for the visualization and receipt time is overwritten; without,
    // such a duplicate is rejected by the database and reported once per
    // result as notification "27", and the result's other values are still
    // written.
    virtual void writeResultBase(std::string organization_alias, calc_result result,
                                 bool check) = 0;
    // The packet's processing record in MATH_HISTORY.
    virtual void writeResultMathHistory(std::string organization_alias, calc_result result) = 0;
    virtual void writeStatusStatusElement(long source, float status, int param_info_id,
                                          int channel_id, int control_point_id) = 0;
    // History row of an equipment status, one per aggregate and time.
    virtual void writeStatusStatusAggregate(float status, int aggregate_id, std::string date) = 0;
    virtual void writeStatusControlPoint(float status, float status_max, int control_point_id,
                                         std::string date) = 0;
    virtual void writeStatusAggregate(float status, float status_max, int aggregate_id,
                                      std::string date) = 0;
    // Latest finite values of each named value of the result and their time.
    virtual void writeLatestData(calc_result result) = 0;
    virtual void writeAggregateMode(int aggregate_id, int mode) = 0;
    // `literal` is the complete quoted escape-string literal of the bytes.
    virtual void writeRulVisualization(int visualization_id, std::string literal) = 0;
    virtual void writeRecalculation(int id, int state, std::string time_calculation) = 0;

    // --- service instances ---------------------------------------------------
    // Appends every instance id; `smallest` gets the smallest last processed
    // packet id that is not 0 (0 when there is none).
    virtual void readCalculation(std::vector<int>& ids, int& smallest) = 0;
    // The instance's settings text; unchanged when there is no row.
    virtual void readVskCalculation(int id, std::string& settings) = 0;
    virtual void writeCalculation(int id, std::string ip, int lag) = 0;
    virtual void updateCalculation(int id, int lag, int last_calculated, std::string sync_time) = 0;
    virtual void updateCalculation(int id, std::string ip) = 0;

    // --- connection states ---------------------------------------------------
    // `table` is "MODULE" or "GATEWAY".
    virtual void setConnectionStatus(std::string table, int id, int status) = 0;
    virtual void setConnectionStatusOrganization(std::string organization_alias, int status) = 0;

    // --- message list and recommendations --------------------------------------
    // Whether LIST_OF_MESSAGES shows the code.
    virtual bool isMessageActive(std::string code) = 0;
    // Whether the recommendation is enabled for the message type (0: any).
    virtual bool isRecommendationActive(int id, int type_message) = 0;
    // Id of the code's enabled recommendation for the message type; 0 for none.
    virtual int getRecommendationCode(std::string code, int type_message) = 0;

    // The operations are grouped by what they touch, newer ones beside their
    // kin (claimRecalculation among the recalculation requests), so nothing
    // may rely on their order of declaration.
    virtual ~DataBase() = default;
};
