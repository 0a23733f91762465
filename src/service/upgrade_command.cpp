/*
 * Turns the command-line and login-file settings into one connection text and passes it, with the
 * dry-run flag and the program version, to the schema upgrade, whose status becomes the exit
 * status.
 */
#include "service/upgrade_command.h"

#include <stdexcept>

#include "service/version_text.h"
#include "storage/database_login.h"
#include "storage/schema_upgrade.h"
#include "storage/start_refusal.h"

int run_upgrade_command(const CommandLine& options, const storage::LoginFile& login_file, std::ostream& out) {
    storage::UpgradeAsk ask;
    try {
        const storage::DatabaseLogin login = storage::resolve_database_login(
            storage::DatabaseOptions{options.host, options.name, options.user, options.password}, login_file);
        // A login file that was refused is only reported, and the upgrade goes on with the login
        // that was resolved.
        if (!login.refused_file.empty()) out << login.refused_file << "\n";
        ask.connection_text =
            storage::connection_text(login.host, login.dbname, login.user, login.password, "calc-service upgrade");
        ask.connection_origin = login.origin;
    } catch (const storage::StartRefused& refusal) {
        out << "cannot upgrade, fix the configuration: " << refusal.what() << "\n";
        return storage::kConfigurationExitStatus;
    }
    ask.dry_run = options.dry_run;
    ask.program_version = kServiceVersion;
    return storage::upgrade_database(ask, out);
}
