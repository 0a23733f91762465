#include "service/login_file.h"

#include <system_error>

#include "service/program_files.h"

std::string login_file_path() { return login_file_path(program_path()); }

std::string login_file_path(const std::filesystem::path& executable) {
    const std::filesystem::path prefix = executable.parent_path().parent_path();
    const std::filesystem::path development = prefix / "config" / "calc-service.conf";
    std::error_code error;
    if (std::filesystem::exists(development, error)) return development.string();
    const std::filesystem::path configuration = prefix == "/usr" ? std::filesystem::path("/etc") : prefix / "etc";
    return (configuration / "calc-service" / "calc-service.conf").string();
}
