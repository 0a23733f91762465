#include "storage/database_login.h"

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace storage {
namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

struct FileSettings {
    std::optional<std::string> user;
    std::optional<std::string> password;
};

// "key = value" lines; blank lines and lines starting with '#' are skipped.
FileSettings read_settings_file(const std::string& path) {
    FileSettings settings;
    std::ifstream in(path);
    if (!in) return settings;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        const auto equals = text.find('=');
        const std::string key = equals == std::string::npos ? text : trimmed(text.substr(0, equals));
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (equals == std::string::npos) throw std::runtime_error(where + "expected key = value");
        const std::string value = trimmed(text.substr(equals + 1));
        if (key == "user") {
            settings.user = value;
        } else if (key == "password") {
            settings.password = value;
        } else {
            throw std::runtime_error(where + "unknown key '" + key + "'");
        }
    }
    return settings;
}

// The five fields of a password-file line; ':' and '\' are escaped by '\'.
std::vector<std::string> password_file_fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            fields.back() += line[++i];
        } else if (line[i] == ':') {
            fields.emplace_back();
        } else {
            fields.back() += line[i];
        }
    }
    return fields;
}

bool field_matches(const std::string& field, const std::string& value) { return field == "*" || field == value; }

// Whether libpq will find a password for this login in its password file
// (PGPASSFILE or ~/.pgpass; ignored, as libpq does, unless it is a regular
// file that only its owner may read).
bool password_file_has_entry(const DatabaseLogin& login) {
    std::string path;
    if (auto file = environment("PGPASSFILE")) {
        path = *file;
    } else if (auto home = environment("HOME")) {
        path = *home + "/.pgpass";
    } else {
        return false;
    }
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return false;
    }
    std::string host = !login.host.empty() ? login.host : environment("PGHOST").value_or("");
    // A Unix socket in the default directory also matches "localhost".
    const bool local = host.empty() || host == "/var/run/postgresql";
    const std::string port = environment("PGPORT").value_or("5432");
    const std::string dbname = !login.dbname.empty() ? login.dbname : environment("PGDATABASE").value_or(login.user);

    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = password_file_fields(line);
        if (f.size() < 5) continue;
        const bool host_matches = field_matches(f[0], host) || (local && f[0] == "localhost");
        if (host_matches && field_matches(f[1], port) && field_matches(f[2], dbname) &&
            field_matches(f[3], login.user)) {
            return true;
        }
    }
    return false;
}

// A connection-text value between single quotes, with a backslash before
// every single quote and backslash.
std::string quoted_value(const std::string& value) {
    std::string text = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\') text += '\\';
        text += c;
    }
    return text + "'";
}

}  // namespace

std::string option_or_environment(const std::optional<std::string>& option, const char* variable) {
    if (option) return *option;
    return environment(variable).value_or("");
}

DatabaseLogin resolve_database_login(const DatabaseOptions& command_line, const std::string& settings_file) {
    const FileSettings file = read_settings_file(settings_file);
    DatabaseLogin login;
    login.host = option_or_environment(command_line.host, "PGHOST");
    login.dbname = option_or_environment(command_line.dbname, "PGDATABASE");
    if (command_line.user) {
        login.user = *command_line.user;
    } else if (auto user = environment("PGUSER")) {
        login.user = *user;
    } else {
        login.user = file.user.value_or("");
    }
    if (command_line.password) {
        login.password = *command_line.password;
    } else if (auto password = environment("PGPASSWORD")) {
        login.password = *password;
    } else if (!password_file_has_entry(login)) {
        login.password = file.password.value_or("");
    }
    return login;
}

std::string connection_text(const std::string& host, const std::string& dbname, const std::string& user,
                            const std::string& password) {
    const std::pair<const char*, const std::string*> values[] = {
        {"host", &host}, {"dbname", &dbname}, {"user", &user}, {"password", &password}};
    std::string text;
    for (const auto& [key, value] : values) {
        if (value->empty()) continue;
        if (!text.empty()) text += ' ';
        text += std::string(key) + "=" + quoted_value(*value);
    }
    return text;
}

}  // namespace storage
