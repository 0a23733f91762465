// `calc-service -upgrade-database [-dry-run]`: brings the database that the
// connection options (or libpq's environment, or the login file) name up
// to this program's schema version with the steps of the upgrades folder
// (program_files.h), each file "<number>_<what>.sql" the step to version
// <number>; schema_upgrade.h tells how.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "service/command_line.h"
#include "storage/schema_upgrade.h"

// The steps in `folder`, in order; raises std::runtime_error naming the
// folder when they are not the steps 1 to this program's version, each
// once.
std::vector<storage::UpgradeStep> read_upgrade_steps(const std::filesystem::path& folder);

// Runs the command and returns the program's exit status.
int run_upgrade_command(const CommandLine& options, const std::string& login_file, std::ostream& out);
