// The schema and its upgrade steps, compiled into the program from
// db/schema.sql and db/upgrades/ (cmake/embed_sql.cmake writes their
// source): every build, wherever it lies, and every installed copy carries
// the statements of its own version and reads no file for them.
#pragma once

#include <span>

namespace storage {

// Step `version` brings a database of version `version` - 1 to `version`.
struct UpgradeStep {
    int version;
    const char* name;  // its file's name in db/upgrades/
    const char* text;  // its statements
};

// db/schema.sql: the tables of schema version kSchemaVersion
// (schema_version.h) with its version row.
const char* schema_sql();

// Steps 1 to kSchemaVersion, in order.
std::span<const UpgradeStep> upgrade_steps();

}  // namespace storage
