// Writers of statuses, modes and connection states of the installation.
#include <cctype>
#include <stdexcept>

#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"

using storage::id_or_null;
using storage::integer;
using storage::real;
using storage::text;

namespace {

// A NULL status counts as no bit set.
const storage::Statement kHardwareBit{
    "setHardwareStatusModule",
    "UPDATE module SET hardware_status = (COALESCE(hardware_status, 0) | $2::bigint) WHERE source = $1::bigint"};
const storage::Statement kControlPointStatus{
    "writeStatusControlPoint",
    "UPDATE CONTROL_POINT SET STATUS = $2::double precision, STATUS_MAX = $3::double precision, STATUS_AT = "
    "TO_TIMESTAMP($4::text, 'yyyy-mm-dd hh24:mi:ss.ff6') WHERE ID = $1::integer"};
const storage::Statement kAggregateStatus{
    "writeStatusAggregate",
    "UPDATE AGGREGATE SET STATUS = $2::double precision, STATUS_MAX = $3::double precision, STATUS_AT = "
    "TO_TIMESTAMP($4::text, 'yyyy-mm-dd hh24:mi:ss.ff6') WHERE ID = $1::integer"};
// One history row per equipment and time: a later status replaces it.
const storage::Statement kAggregateStatusHistory{
    "writeStatusStatusAggregate",
    "WITH updated AS (UPDATE STATUS_AGGREGATE SET STATUS = $2::double precision WHERE AGGREGATE_ID = "
    "$1::integer AND CALCULATED_AT = TO_TIMESTAMP($3::text, 'yyyy-mm-dd hh24:mi:ss.ff6') RETURNING 1) "
    "INSERT INTO STATUS_AGGREGATE (ID, AGGREGATE_ID, STATUS, CALCULATED_AT) SELECT "
    "nextval('status_aggregate_id_seq'), $1::integer, $2::double precision, TO_TIMESTAMP($3::text, "
    "'yyyy-mm-dd hh24:mi:ss.ff6') WHERE NOT EXISTS (SELECT 1 FROM updated)"};
// The key of a status row: source $1, packet $2, channel $3, control point
// $4 (NULL for none).
const std::string kStatusElementKey =
    " WHERE SOURCE = $1::bigint AND PARAM_INFO_ID = $2::integer AND (CHANNEL_ID = $3::integer OR $3::integer IS "
    "NULL AND CHANNEL_ID IS NULL) AND (CONTROL_POINT_ID = $4::integer OR $4::integer IS NULL AND "
    "CONTROL_POINT_ID IS NULL)";
const storage::Statement kStatusElementCount{"writeStatusStatusElement_count",
                                             "SELECT COUNT(*) FROM STATUS_ELEMENT" + kStatusElementKey};
const storage::Statement kStatusElementInsert{
    "writeStatusStatusElement_insert",
    "INSERT INTO STATUS_ELEMENT (ID, SOURCE, STATUS, PARAM_INFO_ID, CHANNEL_ID, CONTROL_POINT_ID) VALUES "
    "(nextval('status_element_id_seq'), $1::bigint, $5::double precision, $2::integer, $3::integer, "
    "$4::integer)"};
const storage::Statement kStatusElementUpdate{
    "writeStatusStatusElement_update", "UPDATE STATUS_ELEMENT SET STATUS = $5::double precision" + kStatusElementKey};
const storage::Statement kAggregateMode{"writeAggregateMode",
                                        "UPDATE AGGREGATE SET MODE = $2::integer WHERE ID = $1::integer"};
const storage::Statement kModuleConnection{"setConnectionStatus_module",
                                           "UPDATE MODULE SET CONNECTION_STATUS = $2::integer WHERE ID = $1::integer"};
const storage::Statement kGatewayConnection{
    "setConnectionStatus_gateway", "UPDATE GATEWAY SET CONNECTION_STATUS = $2::integer WHERE ID = $1::integer"};
const storage::Statement kOrganizationConnection{
    "setConnectionStatusOrganization",
    "UPDATE ORGANIZATION_OBJECT SET CONNECTION_STATUS = $2::integer WHERE ALIAS_NAME = $1::text"};

}  // namespace

void WorkPostgreSQL::setHardwareStatusModule(long source, unsigned int bit) {
    if (bit > 31) {
        throw std::out_of_range("hardware status bit " + std::to_string(bit) + " beyond 31");
    }
    statements().execute(kHardwareBit, {integer(source), integer(1u << bit)});
}

void WorkPostgreSQL::writeStatusControlPoint(float status, float status_max, int control_point_id, std::string date) {
    statements().execute(kControlPointStatus, {integer(control_point_id), real(status), real(status_max), text(date)});
}

void WorkPostgreSQL::writeStatusAggregate(float status, float status_max, int aggregate_id, std::string date) {
    statements().execute(kAggregateStatus, {integer(aggregate_id), real(status), real(status_max), text(date)});
}

void WorkPostgreSQL::writeStatusStatusAggregate(float status, int aggregate_id, std::string date) {
    statements().execute(kAggregateStatusHistory, {integer(aggregate_id), real(status), text(date)});
}

void WorkPostgreSQL::writeStatusStatusElement(long source, float status, int param_info_id, int channel_id,
                                              int control_point_id) {
    const storage::Parameters key{integer(source), integer(param_info_id), id_or_null(channel_id),
                                  id_or_null(control_point_id), real(status)};
    statements().execute(storage::read_int(statements(), kStatusElementCount, {key[0], key[1], key[2], key[3]}) == 0
                             ? kStatusElementInsert
                             : kStatusElementUpdate,
                         key);
}

void WorkPostgreSQL::writeAggregateMode(int aggregate_id, int mode) {
    statements().execute(kAggregateMode, {integer(aggregate_id), integer(mode)});
}

void WorkPostgreSQL::setConnectionStatus(std::string table, int id, int status) {
    // Only the two tables that have a connection status.
    std::string upper = table;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != "MODULE" && upper != "GATEWAY") {
        throw std::invalid_argument("no connection status in table '" + table + "'");
    }
    statements().execute(upper == "MODULE" ? kModuleConnection : kGatewayConnection, {integer(id), integer(status)});
}

void WorkPostgreSQL::setConnectionStatusOrganization(std::string organization_alias, int status) {
    statements().execute(kOrganizationConnection, {text(organization_alias), integer(status)});
}
