#include "service/login_file.h"

#include <system_error>

std::string login_file_path() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without /proc the working directory stands in for the program's directory.
    return login_file_path(error ? std::filesystem::current_path(error) / "calc-service" : executable);
}

std::string login_file_path(const std::filesystem::path& executable) {
    const std::filesystem::path prefix = executable.parent_path().parent_path();
    const std::filesystem::path development = prefix / "config" / "calc-service.conf";
    std::error_code error;
    if (std::filesystem::exists(development, error)) return development.string();
    const std::filesystem::path configuration = prefix == "/usr" ? std::filesystem::path("/etc") : prefix / "etc";
    return (configuration / "calc-service" / "calc-service.conf").string();
}
