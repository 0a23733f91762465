// Readers of sensor modules, gateways and organizations.
#include <stdexcept>

#include "storage/WorkPostgreSQL.h"
#include "storage/stored_values.h"

using storage::read_number;
using storage::read_text;
using storage::utc_offset;

namespace {

// The module columns shared by the two module-list readers, from SOURCE
// on; `gateway` tells whether GATEWAY_ID is among them (third column).
module_data read_module_data(const pqxx::row& row, bool gateway) {
    module_data m;
    int k = 0;
    read_number(row[k++], m.source);
    read_number(row[k++], m.broadcasting_period);
    if (gateway) read_number(row[k++], m.gateway_id);
    m.organization_alias = read_text(row[k++]);
    m.utc = utc_offset(row[k++]);
    read_number(row[k++], m.type_module);
    read_number(row[k++], m.connection_status);
    read_number(row[k++], m.id);
    m.data_in_utc_0 = row[k].is_null() || row[k].as<bool>();
    return m;
}

}  // namespace

void WorkPostgreSQL::getOrganization(std::map<std::string, int>& organizations) {
    const pqxx::result rows = read("SELECT ALIAS_NAME, CONNECTION_STATUS FROM ORGANIZATION_OBJECT");
    for (const auto& row : rows) read_number(row[1], organizations[read_text(row[0])]);
}

void WorkPostgreSQL::getGateway(int control, std::vector<gateway>& gateways) {
    const pqxx::result rows =
        read("SELECT gateway.id, gateway.node_id, gateway.sync_time, observed_node.organization_alias, "
             "organization_object.utc_value, gateway.connection_status_control, "
             "gateway.connection_status FROM gateway INNER JOIN observed_node ON gateway.node_id = "
             "observed_node.id INNER JOIN organization_object ON organization_object.alias_name = "
             "observed_node.organization_alias WHERE connection_status_control = " +
             std::to_string(control));
    for (const auto& row : rows) {
        gateway g;
        read_number(row[0], g.id);
        read_number(row[1], g.node_id);
        g.sync_time = read_text(row[2]);
        g.organization_alias = read_text(row[3]);
        g.utc = utc_offset(row[4]);
        read_number(row[5], g.connection_status_control);
        read_number(row[6], g.connection_status);
        gateways.push_back(std::move(g));
    }
}

void WorkPostgreSQL::readModule(long source, unsigned int& config, int& type_module, int& gateway_id, int& revision,
                                int& broadcasting_period, bool& multichannel, int& aggregate_id, std::string& utc,
                                std::string& organization_alias, int& module_id) {
    std::string sql = "SELECT TYPE_MODULE, BROADCASTING_PERIOD, GATEWAY_ID, CONFIG, MULTICHANNEL, REVISION, ID "
                      "FROM MODULE WHERE SOURCE=" +
                      std::to_string(source);
    // Database errors reach the caller; only values that cannot be
    // converted are logged here, and the reading stops there.
    try {
        std::string option = "0x80000000";
        for (const auto& row : read(sql)) {
            read_number(row[0], type_module);
            read_number(row[1], broadcasting_period);
            read_number(row[2], gateway_id);
            if (!row[3].is_null()) option = read_text(row[3]);
            storage::read_bool(row[4], multichannel);
            read_number(row[5], revision);
            read_number(row[6], module_id);
        }
        // Two prefix characters ("0x") and hexadecimal digits.
        if (option.size() > 2) {
            config = static_cast<unsigned int>(std::stoul(option.substr(2), nullptr, 16));
        }

        sql = "SELECT cp.aggregate_id, oo.utc_value, oo.alias_name FROM module LEFT JOIN channel "
              "ch on module.source = ch.source JOIN channel_contol_point ccp on(ch.id = "
              "ccp.channel_id and active = true) LEFT JOIN control_point cp on "
              "ccp.control_point_id = cp.id LEFT JOIN aggregate a on cp.aggregate_id = a.id LEFT "
              "JOIN observed_node o on a.node_id = o.id LEFT JOIN organization_object oo on "
              "o.organization_alias = oo.alias_name WHERE module.source=" +
              std::to_string(source);
        for (const auto& row : read(sql)) {
            read_number(row[0], aggregate_id);
            utc = utc_offset(row[1]);
            organization_alias = read_text(row[2]);
        }
    } catch (const std::invalid_argument&) {
        log->print("Invalid argument 'config' in the table MODULE\n");
    } catch (const pqxx::conversion_error& e) {
        log->print(std::string(e.what()) + "Exception on statement:[" + sql + "]\n");
    } catch (const std::out_of_range& e) {
        log->print(std::string(e.what()) + "Exception on statement:[" + sql + "]\n");
    }
}

void WorkPostgreSQL::readModule(std::vector<module_data>& modules) {
    const pqxx::result rows =
        read("SELECT SOURCE, BROADCASTING_PERIOD, GATEWAY_ID, ORGANIZATION_ALIAS, UTC_VALUE, "
             "TYPE_MODULE, MODULE.CONNECTION_STATUS, MODULE.ID, DATA_IN_UTC_0 FROM MODULE LEFT JOIN "
             "gateway g on module.gateway_id = g.id LEFT JOIN observed_node o on g.node_id = o.id "
             "LEFT JOIN organization_object oo on o.organization_alias = oo.alias_name");
    modules.clear();
    for (const auto& row : rows) modules.push_back(read_module_data(row, true));
}

void WorkPostgreSQL::getModulesGateway(int gateway_id, std::vector<module_data>& modules) {
    const pqxx::result rows =
        read("SELECT SOURCE, BROADCASTING_PERIOD, ORGANIZATION_ALIAS, UTC_VALUE, TYPE_MODULE, "
             "MODULE.CONNECTION_STATUS, MODULE.ID, DATA_IN_UTC_0 FROM MODULE JOIN gateway g on "
             "module.gateway_id = g.id JOIN observed_node o on g.node_id = o.id JOIN "
             "organization_object oo on o.organization_alias = oo.alias_name WHERE GATEWAY_ID = " +
             std::to_string(gateway_id) + " AND BROADCASTING_PERIOD IS NOT NULL");
    modules.clear();
    for (const auto& row : rows) modules.push_back(read_module_data(row, false));
}
