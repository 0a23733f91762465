// Readers of sensor modules, gateways and organizations.
#include <stdexcept>

#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/equipment_rows.h"
#include "storage/equipment_snapshot.h"

using storage::integer;
using storage::read_number;
using storage::read_text;
using storage::utc_offset;

namespace {

const storage::Statement kOrganizations{"getOrganization",
                                        "SELECT ALIAS_NAME, CONNECTION_STATUS FROM ORGANIZATION_OBJECT"};
const storage::Statement kGateways{
    "getGateway",
    "SELECT gateway.id, gateway.node_id, gateway.sync_time, observed_node.organization_alias, "
    "organization_object.utc_value, gateway.connection_status_control, gateway.connection_status FROM gateway "
    "INNER JOIN observed_node ON gateway.node_id = observed_node.id INNER JOIN organization_object ON "
    "organization_object.alias_name = observed_node.organization_alias WHERE connection_status_control = "
    "$1::integer"};
const storage::Statement kModuleOfSource{
    "readModule", "SELECT TYPE_MODULE, BROADCASTING_PERIOD, GATEWAY_ID, CONFIG, MULTICHANNEL, REVISION, ID FROM MODULE "
                  "WHERE SOURCE = $1::bigint"};
const storage::Statement kModuleLinksOfSource{
    "readModule_links",
    "SELECT cp.aggregate_id, oo.utc_value, oo.alias_name FROM module LEFT JOIN channel ch ON module.source = "
    "ch.source JOIN channel_contol_point ccp ON (ch.id = ccp.channel_id AND active = true) LEFT JOIN "
    "control_point cp ON ccp.control_point_id = cp.id LEFT JOIN aggregate a ON cp.aggregate_id = a.id LEFT "
    "JOIN observed_node o ON a.node_id = o.id LEFT JOIN organization_object oo ON o.organization_alias = "
    "oo.alias_name WHERE module.source = $1::bigint"};
const storage::Statement kModules{
    "readModule_all",
    "SELECT SOURCE, BROADCASTING_PERIOD, GATEWAY_ID, ORGANIZATION_ALIAS, UTC_VALUE, TYPE_MODULE, "
    "MODULE.CONNECTION_STATUS, MODULE.ID, DATA_IN_UTC_0 FROM MODULE LEFT JOIN gateway g ON module.gateway_id = "
    "g.id LEFT JOIN observed_node o ON g.node_id = o.id LEFT JOIN organization_object oo ON "
    "o.organization_alias = oo.alias_name"};
const storage::Statement kModulesOfGateway{
    "getModulesGateway",
    "SELECT SOURCE, BROADCASTING_PERIOD, ORGANIZATION_ALIAS, UTC_VALUE, TYPE_MODULE, MODULE.CONNECTION_STATUS, "
    "MODULE.ID, DATA_IN_UTC_0 FROM MODULE JOIN gateway g ON module.gateway_id = g.id JOIN observed_node o ON "
    "g.node_id = o.id JOIN organization_object oo ON o.organization_alias = oo.alias_name WHERE GATEWAY_ID = "
    "$1::integer AND BROADCASTING_PERIOD IS NOT NULL"};

// The module columns shared by the two module-list readers; `gateway`
// tells whether GATEWAY_ID is among them.
module_data read_module_data(const pqxx::row& row, bool gateway) {
    module_data m;
    read_number(row["source"], m.source);
    read_number(row["broadcasting_period"], m.broadcasting_period);
    if (gateway) read_number(row["gateway_id"], m.gateway_id);
    m.organization_alias = read_text(row["organization_alias"]);
    m.utc = utc_offset(row["utc_value"]);
    read_number(row["type_module"], m.type_module);
    read_number(row["connection_status"], m.connection_status);
    read_number(row["id"], m.id);
    m.data_in_utc_0 = row["data_in_utc_0"].is_null() || row["data_in_utc_0"].as<bool>();
    return m;
}

}  // namespace

void WorkPostgreSQL::getOrganization(std::map<std::string, int>& organizations) {
    for (const auto& row : statements().read(kOrganizations))
        read_number(row["connection_status"], organizations[read_text(row["alias_name"])]);
}

void WorkPostgreSQL::getGateway(int control, std::vector<gateway>& gateways) {
    for (const auto& row : statements().read(kGateways, {integer(control)})) {
        gateway g;
        read_number(row["id"], g.id);
        read_number(row["node_id"], g.node_id);
        g.sync_time = read_text(row["sync_time"]);
        g.organization_alias = read_text(row["organization_alias"]);
        g.utc = utc_offset(row["utc_value"]);
        read_number(row["connection_status_control"], g.connection_status_control);
        read_number(row["connection_status"], g.connection_status);
        gateways.push_back(std::move(g));
    }
}

void WorkPostgreSQL::readModule(long source, unsigned int& config, int& type_module, int& gateway_id, int& revision,
                                int& broadcasting_period, bool& multichannel, int& aggregate_id, std::string& utc,
                                std::string& organization_alias, int& module_id) {
    const storage::Statement* statement = &kModuleOfSource;
    // Database errors reach the caller; only values that cannot be
    // converted are logged here, and the reading stops there.
    try {
        const std::string first_option = "0x80000000";
        const std::string option =
            model
                ? storage::read_module_rows(storage::EquipmentSnapshot::of(model->modules, int64_t{source}),
                                            first_option, type_module, gateway_id, revision, broadcasting_period,
                                            multichannel, module_id)
                : storage::read_module_rows(statements().read(*statement, {integer(source)}), first_option, type_module,
                                            gateway_id, revision, broadcasting_period, multichannel, module_id);
        // Two prefix characters ("0x") and hexadecimal digits.
        if (option.size() > 2) config = static_cast<unsigned int>(std::stoul(option.substr(2), nullptr, 16));
        statement = &kModuleLinksOfSource;
        if (model)
            storage::read_module_link_rows(storage::EquipmentSnapshot::of(model->module_links, int64_t{source}),
                                           aggregate_id, utc, organization_alias);
        else
            storage::read_module_link_rows(statements().read(*statement, {integer(source)}), aggregate_id, utc,
                                           organization_alias);
    } catch (const std::invalid_argument&) {
        log->print("Invalid argument 'config' in the table MODULE\n");
    } catch (const pqxx::conversion_error& e) {
        log->print(std::string(e.what()) + "Exception on statement:[" + statement->text + "]\n");
    } catch (const std::out_of_range& e) {
        log->print(std::string(e.what()) + "Exception on statement:[" + statement->text + "]\n");
    }
}

void WorkPostgreSQL::readModule(std::vector<module_data>& modules) {
    const pqxx::result rows = statements().read(kModules);
    modules.clear();
    for (const auto& row : rows) modules.push_back(read_module_data(row, true));
}

void WorkPostgreSQL::getModulesGateway(int gateway_id, std::vector<module_data>& modules) {
    const pqxx::result rows = statements().read(kModulesOfGateway, {integer(gateway_id)});
    modules.clear();
    for (const auto& row : rows) modules.push_back(read_module_data(row, false));
}
