// Writers of statuses, modes and connection states of the installation.
#include <cctype>
#include <stdexcept>

#include "storage/WorkPostgreSQL.h"
#include "storage/stored_values.h"

using storage::id_condition;
using storage::id_or_null;
using storage::value_text;

void WorkPostgreSQL::setHardwareStatusModule(long source, unsigned int bit) {
    if (bit > 31) {
        throw std::out_of_range("hardware status bit " + std::to_string(bit) + " beyond 31");
    }
    const unsigned int mask = 1u << bit;
    // A NULL status counts as no bit set.
    execute("UPDATE module SET hardware_status = (COALESCE(hardware_status, 0) | " + std::to_string(mask) +
            ") WHERE source = " + std::to_string(source));
}

void WorkPostgreSQL::writeStatusControlPoint(float status, float status_max, int control_point_id, std::string date) {
    execute("UPDATE CONTROL_POINT SET STATUS = " + value_text(status) + ", STATUS_MAX = " + value_text(status_max) +
            ", STATUS_AT = " + timestamp(date) + " WHERE ID = " + std::to_string(control_point_id));
}

void WorkPostgreSQL::writeStatusAggregate(float status, float status_max, int aggregate_id, std::string date) {
    execute("UPDATE AGGREGATE SET STATUS = " + value_text(status) + ", STATUS_MAX = " + value_text(status_max) +
            ", STATUS_AT = " + timestamp(date) + " WHERE ID = " + std::to_string(aggregate_id));
}

void WorkPostgreSQL::writeStatusStatusAggregate(float status, int aggregate_id, std::string date) {
    const std::string G = std::to_string(aggregate_id);
    const std::string A = value_text(status);
    const std::string T = timestamp(date);
    // One history row per equipment and time: a later status replaces it.
    execute("WITH updated AS (UPDATE STATUS_AGGREGATE SET STATUS = " + A + " WHERE AGGREGATE_ID = " + G +
            " AND CALCULATED_AT = " + T +
            " RETURNING 1) INSERT INTO STATUS_AGGREGATE (ID, AGGREGATE_ID, STATUS, CALCULATED_AT) SELECT "
            "nextval('status_aggregate_id_seq'), " +
            G + ", " + A + ", " + T + " WHERE NOT EXISTS (SELECT 1 FROM updated)");
}

void WorkPostgreSQL::writeStatusStatusElement(long source, float status, int param_info_id, int channel_id,
                                              int control_point_id) {
    const std::string S = std::to_string(source);
    const std::string A = value_text(status);
    const std::string P = std::to_string(param_info_id);
    const std::string key = " WHERE SOURCE = " + S + " AND PARAM_INFO_ID = " + P + " AND CHANNEL_ID " +
                            id_condition(channel_id) + " AND CONTROL_POINT_ID " + id_condition(control_point_id);
    if (getValueInt("SELECT COUNT(*) FROM STATUS_ELEMENT" + key) == 0) {
        execute("INSERT INTO STATUS_ELEMENT (ID, SOURCE, STATUS, PARAM_INFO_ID, CHANNEL_ID, "
                "CONTROL_POINT_ID) VALUES ( nextval('status_element_id_seq'), " +
                S + ", " + A + ", " + P + ", " + id_or_null(channel_id) + ", " + id_or_null(control_point_id) + ")");
    } else {
        execute("UPDATE STATUS_ELEMENT SET STATUS = " + A + key);
    }
}

void WorkPostgreSQL::writeAggregateMode(int aggregate_id, int mode) {
    execute("UPDATE AGGREGATE SET MODE = " + std::to_string(mode) + " WHERE ID = " + std::to_string(aggregate_id));
}

void WorkPostgreSQL::setConnectionStatus(std::string table, int id, int status) {
    // The name goes into the statement unquoted: only the two known tables.
    std::string upper = table;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != "MODULE" && upper != "GATEWAY") {
        throw std::invalid_argument("no connection status in table '" + table + "'");
    }
    execute("UPDATE " + table + " SET CONNECTION_STATUS = " + std::to_string(status) +
            " WHERE ID = " + std::to_string(id));
}

void WorkPostgreSQL::setConnectionStatusOrganization(std::string organization_alias, int status) {
    execute("UPDATE ORGANIZATION_OBJECT SET CONNECTION_STATUS = " + std::to_string(status) + " WHERE ALIAS_NAME = '" +
            quoted(organization_alias) + "'");
}
