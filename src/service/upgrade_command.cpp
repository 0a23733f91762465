#include "service/upgrade_command.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "service/program_files.h"
#include "service/version_text.h"
#include "storage/database_login.h"
#include "storage/schema_version.h"
#include "storage/start_refusal.h"

namespace {

// The step number of a file name "<number>_<what>.sql"; 0 for another name.
int step_number(const std::string& name) {
    size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    const bool step = digits > 0 && digits <= 6 && name.size() > digits + 4 && name[digits] == '_' &&
                      name.compare(name.size() - 4, 4, ".sql") == 0;
    return step ? std::stoi(name.substr(0, digits)) : 0;
}

}  // namespace

std::vector<storage::UpgradeStep> read_upgrade_steps(const std::filesystem::path& folder) {
    std::map<int, storage::UpgradeStep> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const int number = step_number(name);
        if (number == 0) continue;
        if (found.count(number) != 0)
            throw std::runtime_error("two upgrade steps " + std::to_string(number) + " in " + folder.string());
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        if (!file) throw std::runtime_error("cannot read the upgrade step " + entry.path().string());
        found[number] = storage::UpgradeStep{number, name, text.str()};
    }
    if (error) throw std::runtime_error("cannot read the upgrade steps in " + folder.string() + ": " + error.message());
    std::vector<storage::UpgradeStep> steps;
    for (auto& [number, step] : found) {
        if (number != static_cast<int>(steps.size()) + 1) break;
        steps.push_back(std::move(step));
    }
    if (steps.size() != found.size() || static_cast<int>(steps.size()) != storage::kSchemaVersion)
        throw std::runtime_error("the upgrade steps in " + folder.string() + " are not the steps 1 to " +
                                 std::to_string(storage::kSchemaVersion) + " of this program");
    return steps;
}

int run_upgrade_command(const CommandLine& options, const std::string& login_file, std::ostream& out) {
    const std::filesystem::path program = program_path();
    storage::UpgradeAsk ask;
    try {
        ask.steps = read_upgrade_steps(upgrades_path(program));
        const storage::DatabaseLogin login = storage::resolve_database_login(
            storage::DatabaseOptions{options.host, options.name, options.user, options.password}, login_file);
        ask.connection_text =
            storage::connection_text(login.host, login.dbname, login.user, login.password, "calc-service upgrade");
    } catch (const storage::StartRefused& refusal) {
        out << "cannot upgrade, fix the configuration: " << refusal.what() << "\n";
        return storage::kConfigurationExitStatus;
    } catch (const std::exception& e) {
        out << "cannot upgrade: " << e.what() << "\n";
        return 1;
    }
    ask.dry_run = options.dry_run;
    ask.program_version = kServiceVersion;
    ask.schema_file = schema_file_path(program).string();
    return storage::upgrade_database(ask, out);
}
