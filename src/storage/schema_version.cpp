/*
 * Reads which schema version a database holds, and words in one line what stands between it and
 * this program's version. read_schema_state asks in one query whether the version table and
 * source_owner exist and which version-0 tables are missing. It then reads the version row, or
 * judges the layout from those tables. schema_mismatch turns the resulting SchemaState into a
 * message, or an empty string when the version fits. The start check and the upgrade command both
 * call them in that order.
 */
#include "storage/schema_version.h"

#include <sstream>

#include "storage/client_library.h"
#include "storage/statement_parameters.h"

namespace storage {

namespace {

// The tables of version 0 that the service's statements name.
const char* const kVersionZeroTables[] = {
    "organization_object",
    "observed_node",
    "gateway",
    "module",
    "aggregate",
    "control_point",
    "channel",
    "channel_contol_point",
    "motor",
    "bearing",
    "control_point_motor",
    "control_point_bearing",
    "module_param",
    "observed_param",
    "visualization",
    "param_info",
    "fu_raw",
    "result_base",
    "result",
    "math_history",
    "defects",
    "result_temp",
    "status_aggregate",
    "status_element",
    "list_of_messages",
    "recommendation",
    "notification",
    "vsk_calculation",
    "recalculation",
};

// How many missing tables a line names before it counts the rest.
constexpr size_t kNamedTables = 5;

}  // namespace

SchemaState read_schema_state(Connection& connection) {
    pqxx::nontransaction read(connection);
    const std::vector<std::string> tables(std::begin(kVersionZeroTables), std::end(kVersionZeroTables));
    // The aggregate over the unnested names always yields one row, and to_regclass gives null
    // rather than an error for an absent table. Missing names come back sorted and joined by
    // spaces, or '' when none are missing.
    const pqxx::result layout =
        read.exec_params("SELECT to_regclass('schema_version') IS NOT NULL AS versioned, "
                         "to_regclass('source_owner') IS NOT NULL AS owners, "
                         "coalesce(string_agg(t, ' ' ORDER BY t) FILTER (WHERE to_regclass(t) IS NULL), '') AS missing "
                         "FROM unnest($1::text[]) AS t",
                         text_array(tables));
    SchemaState state;
    if (layout[0]["versioned"].as<bool>()) {
        const pqxx::result version = read.exec("SELECT max(version) FROM schema_version");
        // max over an empty version table is null, which is read as version 0.
        state.version = version[0][0].is_null() ? 0 : version[0][0].as<int>();
        return state;
    }
    // Splitting on spaces works because none of these table names holds a space.
    std::istringstream missing(layout[0]["missing"].as<std::string>());
    for (std::string table; missing >> table;) state.missing.push_back(table);
    if (state.missing.empty()) state.version = 0;
    // Empty needs every version-0 table missing and no source_owner table either. Any other mix of
    // missing tables leaves no version, which is an unknown layout.
    state.empty = state.missing.size() == tables.size() && !layout[0]["owners"].as<bool>();
    return state;
}

std::string schema_mismatch(const SchemaState& state) {
    const std::string needed = std::to_string(kSchemaVersion);
    if (state.empty)
        return "the database holds none of the service's tables: run calc-service -upgrade-database to bring it up "
               "to schema version " +
               needed;
    if (!state.version) {
        std::string named;
        // Names at most five, in the alphabetical order the query gave. Example: seven missing
        // tables give the first five, then " and 2 more".
        for (size_t k = 0; k < state.missing.size() && k < kNamedTables; ++k)
            named += (k == 0 ? "" : ", ") + state.missing[k];
        if (state.missing.size() > kNamedTables)
            named += " and " + std::to_string(state.missing.size() - kNamedTables) + " more";
        return "the database holds no schema this program knows (no table schema_version; missing " + named +
               "): mend it, or bring up an empty database with calc-service -upgrade-database";
    }
    if (*state.version < kSchemaVersion)
        return "database schema version " + std::to_string(*state.version) + ", this program needs " + needed +
               ": run calc-service -upgrade-database";
    if (*state.version > kSchemaVersion)
        return "database schema version " + std::to_string(*state.version) + " is newer than this program's " + needed +
               ": run a program of that version";
    return {};
}

}  // namespace storage
