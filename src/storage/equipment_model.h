// The equipment model a packet is evaluated against: modules with their
// gateways and organizations, channels and their links to control points,
// aggregates, motors, bearings, module parameters and visualizations.
//
// The configured part of the model can be read into memory
// (load_equipment_model), in one REPEATABLE READ transaction, so that a
// packet reads none of it from the database. From then on these readers
// answer from memory, each as its own statement would have answered at the
// time of the reading: readModule for one source, readChannel,
// readAggregate, readControlPoint, the motor and bearing links and rows,
// readModuleParam, the configured columns of readVisualization and
// read_visualization_settings, and the message list and recommendations
// of notification_store.h. What the service writes into those tables
// itself is read where it is read without a model: the latest values, their
// time and the stored forecast of a visualization (read by readVisualization
// at each call), statuses, modes and connection states (status_store.h and
// the supervision's readers below, which always read the database). A
// change of the configuration applies from the next reading on.
//
// Conventions of every reader: a numeric column is read from its text as a
// formatted stream extraction of the target type reads it (the longest
// decimal beginning, "12.7" into an int gives 12; a text that does not begin
// with a number, such as "NaN", gives 0); a NULL column leaves the target as
// it was. Time columns travel as the database's own text. Out-arguments of
// list type are appended to unless said otherwise. Rows of a key come in the
// order in which the table holds them (modules, control points and
// visualizations, whose rows the service updates, by id).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "types/types.h"

class EquipmentModel {
public:
    // The module that sent packets of `source`: option word (0x80000000 when
    // there is no CONFIG), type, gateway, revision, broadcasting period,
    // multichannel flag, and through its active channel links the aggregate,
    // UTC offset text and organization alias; last the module id. A value
    // that cannot be converted is logged; database errors propagate.
    virtual void readModule(long source, unsigned int& config, int& type_module, int& gateway_id, int& revision,
                            int& broadcasting_period, bool& multichannel, int& aggregate_id, std::string& utc,
                            std::string& organization_alias, int& module_id) = 0;
    // Every module with its gateway's organization; the list is replaced.
    virtual void readModule(std::vector<module_data>& modules) = 0;
    // Modules of a gateway that have a broadcasting period; the list is
    // replaced and gateway_id stays 0.
    virtual void getModulesGateway(int gateway_id, std::vector<module_data>& modules) = 0;
    // Organization alias to connection status; not emptied first.
    virtual void getOrganization(std::map<std::string, int>& organizations) = 0;
    // Gateways of one supervision kind (connection_status_control) whose node
    // and organization exist.
    virtual void getGateway(int control, std::vector<gateway>& gateways) = 0;
    // Channels of a module, one entry per control-point link (a channel
    // without a link once, with control point 0 and inactive).
    virtual void readChannel(long source, std::vector<channel>& channels) = 0;
    // (channel id, control point id) of each active link of a module.
    virtual std::vector<std::pair<int, int>> read_module_links(long source) = 0;
    // The aggregate measured by a module (the last one when it has several); 0 for none.
    virtual int read_aggregate_of_module(long source) = 0;
    // Control point id to significance coefficient of an aggregate; existing
    // keys keep their value.
    virtual void readControlPoint(int aggregate_id, std::map<int, float>& coefficients) = 0;
    // Motor ids and bearing ids linked to a control point, in the database's order.
    virtual std::vector<int> read_control_point_motors(int control_point_id) = 0;
    virtual std::vector<int> read_control_point_bearings(int control_point_id) = 0;
    // The aggregate that owns a control point, with its node's organization;
    // nothing changes when there is none.
    virtual void readAggregate(int control_point_id, int& aggregate_id, int& node_id, int& type_aggregate_id,
                               int& type_equipment_id, int& status_type, int& rul_days, std::string& trend_start,
                               std::string& name, std::string& organization_alias) = 0;
    // POWER, SPEED, I, U, P2, CLASS_VIBRO of a motor. A value that cannot be
    // converted is logged and leaves its argument and the later ones as they
    // were; database errors propagate.
    virtual void readMotor(int id, int& power, int& speed, int& i, int& u, int& p2, int& class_vibro) = 0;
    // Ball diameter, number of balls, bearing type, inner and external
    // diameter, contact angle in degrees; NULL leaves an argument as it was.
    virtual void readBearing(int id, double& ball_diameter, int& count_balls, int& type_bearing, double& inner_diameter,
                             double& external_diameter, double& angle) = 0;
    virtual void readModuleParam(int type_module, int revision, std::vector<module_param>& params) = 0;
    // Named values of a source that have an observed parameter.
    virtual void readVisualization(long source, std::vector<visualization>& visualizations) = 0;
    // The same without the columns the service writes itself (the latest
    // values, their time and the stored forecast keep their defaults): with
    // a model in memory, no statement at all.
    virtual void read_visualization_settings(long source, std::vector<visualization>& visualizations) = 0;

    // Reads the configured part of the model into memory, outside any unit
    // of work, replacing the one read before once the reading has
    // succeeded; a failed reading leaves the model as it was.
    virtual void load_equipment_model() = 0;
    // Whether the model in memory holds a module of `source`; true when no
    // model is kept.
    virtual bool knows_source(int64_t source) = 0;

protected:
    ~EquipmentModel() = default;
};
