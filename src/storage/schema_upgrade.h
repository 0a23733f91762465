// The upgrade of a database to the schema version of this program
// (schema_version.h): the steps that the database lacks, in order, each in
// one transaction with the version it reaches, so that a step that fails
// leaves the database as it was. The upgrade holds the schema's advisory
// lock alone, so that two upgrades, or an upgrade and a starting instance,
// never run at once; one that finds the lock held says so and waits.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace storage {

// Step `version` brings a database of version `version` - 1 to `version`.
struct UpgradeStep {
    int version = 0;
    std::string name;  // its file's name
    std::string text;  // its statements
};

struct UpgradeAsk {
    std::string connection_text;
    std::vector<UpgradeStep> steps;  // step 1 to kSchemaVersion, in order
    bool dry_run = false;            // tell what would be done, and do nothing
    std::string program_version;     // recorded with each version reached
    std::string schema_file;         // named for a database of unknown layout
};

// Runs the upgrade, telling each step on `out`, and returns the exit status:
// 0 when the database is at this program's version (or, in a dry run, would
// be), kConfigurationExitStatus (start_refusal.h) when an operator must
// mend something first (a refused login, a database newer than the program
// or of unknown layout, a role that does not own the tables), 1 for any
// other failure.
int upgrade_database(const UpgradeAsk& ask, std::ostream& out);

}  // namespace storage
