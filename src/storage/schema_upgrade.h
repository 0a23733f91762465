// The upgrade of a database to the schema version of this program
// (schema_version.h): the steps (schema_sql.h) that the database lacks, in
// order, each in one transaction with the version it reaches, so that a
// step that fails leaves the database as it was. An empty database (none
// of the service's tables) gets the schema of this version instead, in one
// transaction with its version row; the service's roles stay
// db/roles.sql's, since making roles takes another login. The upgrade
// holds the schema's advisory lock alone, so that two upgrades, or an
// upgrade and a starting instance, never run at once; one that finds the
// lock held says so and waits.
#pragma once

#include <ostream>
#include <string>

namespace storage {

struct UpgradeAsk {
    std::string connection_text;
    std::string connection_origin;  // told when the connect fails (database_login.h)
    bool dry_run = false;           // tell what would be done, and do nothing
    std::string program_version;    // recorded with each version reached
};

// Runs the upgrade, telling each step on `out`, and returns the exit status:
// 0 when the database is at this program's version (or, in a dry run, would
// be), kConfigurationExitStatus (start_refusal.h) when an operator must
// mend something first (a refused login, a database newer than the program
// or of unknown layout, a role that does not own the tables or may not
// create them), 1 for any other failure.
int upgrade_database(const UpgradeAsk& ask, std::ostream& out);

}  // namespace storage
