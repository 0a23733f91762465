// The version of the service's schema that a database holds, and whether it
// is the one this program needs. A database made by db/schema.sql holds its
// version in the one row of SCHEMA_VERSION, and each upgrade step of
// db/upgrades/ sets it. A database without that table is of version 0 when
// it holds the tables of version 0 that the service reads and writes
// (other parts of an installation keep tables of their own beside them, and
// the result partitions vary); empty when it holds none of the service's
// tables (the upgrade command brings it up); otherwise its layout is
// unknown.
//
// A start of the service and an upgrade never run at once: a start checks
// the database under the shared hold of one advisory lock, an upgrade holds
// it alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace storage {

class Connection;

// The schema version this program needs: the number of the last upgrade step.
constexpr int kSchemaVersion = 1;

// The advisory lock of the schema, (kSchemaLock, 0) in the two-key form
// (the recalculation requests' locks are (7301, request id)).
constexpr int kSchemaLock = 7302;

struct SchemaState {
    // The version; none when the database is empty or its layout unknown.
    std::optional<int> version;
    // Without the version table: the tables of version 0 that are missing.
    std::vector<std::string> missing;
    // None of the service's tables, and no version table.
    bool empty = false;
};

// Reads the state on `connection`, outside a transaction.
SchemaState read_schema_state(Connection& connection);

// Why the service cannot run on a database in `state`, in one line naming
// what to do; empty when the version is this program's.
std::string schema_mismatch(const SchemaState& state);

}  // namespace storage
