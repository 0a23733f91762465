// `calc-service -upgrade-database [-dry-run]`: brings the database that the
// connection options (or libpq's environment, or the login file) name up
// to this program's schema version with the steps compiled into it, or an
// empty database to the schema of that version; schema_upgrade.h tells how.
#pragma once

#include <ostream>

#include "service/command_line.h"
#include "storage/database_login.h"

// Runs the command and returns the program's exit status.
int run_upgrade_command(const CommandLine& options, const storage::LoginFile& login_file, std::ostream& out);
