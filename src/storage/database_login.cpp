#include "storage/database_login.h"

#include "storage/login_file_trust.h"
#include "storage/start_refusal.h"

#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <utility>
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
    bool found = false;
    std::optional<std::string> user;
    std::optional<std::string> password;
    // Why the file was not read.
    std::optional<std::string> refusal;
};

// "key = value" lines; blank lines and lines starting with '#' are skipped.
FileSettings parse_login_file(const std::string& path) {
    FileSettings settings;
    std::ifstream in(path);
    if (!in) return settings;
    settings.found = true;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        const auto equals = text.find('=');
        const std::string key = equals == std::string::npos ? text : trimmed(text.substr(0, equals));
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (equals == std::string::npos) throw StartRefused("", where + "expected key = value");
        const std::string value = trimmed(text.substr(equals + 1));
        if (key == "user") {
            settings.user = value;
        } else if (key == "password") {
            settings.password = value;
        } else {
            throw StartRefused("", where + "unknown key '" + key + "'");
        }
    }
    return settings;
}

FileSettings read_login_file(const LoginFile& file) {
    if (auto refusal = unsafe_login_file(file.path)) return {true, std::nullopt, std::nullopt, refusal};
    FileSettings settings = parse_login_file(file.path);
    if (file.installed && settings.password && !settings.password->empty()) {
        if (auto refusal = password_readable_by_all(file.path)) return {true, std::nullopt, std::nullopt, refusal};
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

// The comma-separated items of a host or port list, as libpq splits them.
std::vector<std::string> list_items(const std::string& text) {
    std::vector<std::string> items(1);
    for (const char c : text) {
        if (c == ',')
            items.emplace_back();
        else
            items.back() += c;
    }
    return items;
}

// The host and port pairs libpq tries, in order: one port serves every
// host, otherwise the i-th port the i-th host (a pair without its port takes
// the default).
std::vector<std::pair<std::string, std::string>> host_port_pairs(const std::string& hosts, const std::string& ports) {
    const std::vector<std::string> host_items = list_items(hosts);
    const std::vector<std::string> port_items = list_items(ports);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < host_items.size(); ++i) {
        const std::string& port = port_items.size() == 1 ? port_items[0] : i < port_items.size() ? port_items[i] : "";
        pairs.emplace_back(host_items[i], port.empty() ? "5432" : port);
    }
    return pairs;
}

// Whether a password-file line names a host as libpq compares it: an empty
// host or the default socket directory is "localhost".
bool host_named(const std::string& field, const std::string& host) {
    const bool local = host.empty() || host == "/var/run/postgresql";
    return field_matches(field, host) || (local && field == "localhost");
}

// Whether libpq will find a password for this login in its password file
// (PGPASSFILE or ~/.pgpass; ignored, as libpq does, unless it is a regular
// file that only its owner may read) for one of the hosts it tries. libpq
// looks the password up for each host and port pair on its own.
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
    const std::string hosts = !login.host.empty() ? login.host : environment("PGHOST").value_or("");
    const auto pairs = host_port_pairs(hosts, environment("PGPORT").value_or(""));
    const std::string dbname = !login.dbname.empty() ? login.dbname : environment("PGDATABASE").value_or(login.user);

    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = password_file_fields(line);
        if (f.size() < 5 || !field_matches(f[2], dbname) || !field_matches(f[3], login.user)) continue;
        for (const auto& [host, port] : pairs)
            if (host_named(f[0], host) && field_matches(f[1], port)) return true;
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

// "host from -host", "database from libpq's default (no -name, no PGDATABASE)".
std::string origin_of(const char* what, const std::optional<std::string>& option, const char* option_name,
                      const char* variable, const char* default_is) {
    if (option) return std::string(what) + " from " + option_name;
    if (environment(variable)) return std::string(what) + " from " + variable;
    return std::string(what) + " from libpq's default, " + default_is + " (no " + option_name + ", no " + variable +
           ")";
}

// `password` says where the password came from.
std::string login_origin(const DatabaseOptions& command_line, const std::string& file_path, const FileSettings& file,
                         const std::string& password) {
    const std::string login_file = "the login file " + file_path +
                                   (!file.found    ? ", which does not exist"
                                    : file.refusal ? ", which is not read"
                                                   : "");
    const bool user_given = command_line.user || environment("PGUSER");
    const std::string user = user_given || !file.user
                                 ? origin_of("user", command_line.user, "-user", "PGUSER", "the system user") +
                                       (user_given ? "" : ", none in " + login_file)
                                 : "user from " + login_file;
    return "the connection: " + origin_of("host", command_line.host, "-host", "PGHOST", "the local socket") + "; " +
           origin_of("database", command_line.dbname, "-name", "PGDATABASE", "the user's name") + "; " + user + "; " +
           password + ". How to give them: man calc-service, or docs/operating.md, \"Host, database and login\"";
}

}  // namespace

std::string option_or_environment(const std::optional<std::string>& option, const char* variable) {
    if (option) return *option;
    return environment(variable).value_or("");
}

DatabaseLogin resolve_database_login(const DatabaseOptions& command_line, const LoginFile& login_file) {
    const FileSettings file = read_login_file(login_file);
    DatabaseLogin login;
    login.host = option_or_environment(command_line.host, "PGHOST");
    login.dbname = option_or_environment(command_line.dbname, "PGDATABASE");
    const bool user_given = command_line.user || environment("PGUSER");
    login.user = user_given ? option_or_environment(command_line.user, "PGUSER") : file.user.value_or("");
    bool password_given = true;
    std::string password = "password from ";
    if (command_line.password) {
        login.password = *command_line.password;
        password += "-pass";
    } else if (auto given = environment("PGPASSWORD")) {
        login.password = *given;
        password += "PGPASSWORD";
    } else if (password_file_has_entry(login)) {
        password += "the password file";
    } else if (file.password) {
        login.password = *file.password;
        password += "the login file";
        password_given = false;
    } else {
        password = "no password (none from -pass, PGPASSWORD, the password file or the login file)";
        password_given = false;
    }
    if (file.refusal) {
        // Connecting with libpq's defaults instead would log in as someone
        // nobody named.
        if (!user_given && !password_given) throw StartRefused("", *file.refusal);
        login.refused_file = *file.refusal;
    }
    login.origin = login_origin(command_line, login_file.path, file, password);
    return login;
}

std::string connection_text(const std::string& host, const std::string& dbname, const std::string& user,
                            const std::string& password, const std::string& application_name) {
    const std::pair<const char*, const std::string*> values[] = {{"host", &host},
                                                                 {"dbname", &dbname},
                                                                 {"user", &user},
                                                                 {"password", &password},
                                                                 {"application_name", &application_name}};
    std::string text;
    for (const auto& [key, value] : values) {
        if (value->empty()) continue;
        if (!text.empty()) text += ' ';
        text += std::string(key) + "=" + quoted_value(*value);
    }
    return text;
}

}  // namespace storage
