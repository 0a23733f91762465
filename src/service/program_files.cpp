#include "service/program_files.h"

#include <system_error>

namespace {

// `development` under the source tree when the program was built there,
// else `installed` under the program's prefix.
std::filesystem::path beside(const std::filesystem::path& executable, const std::filesystem::path& development,
                             const std::filesystem::path& installed) {
    const std::filesystem::path prefix = executable.parent_path().parent_path();
    std::error_code error;
    if (std::filesystem::exists(prefix / development, error)) return prefix / development;
    return prefix / "share" / "calc-service" / installed;
}

}  // namespace

std::filesystem::path program_path() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) / "calc-service" : executable;
}

std::filesystem::path schema_file_path(const std::filesystem::path& executable) {
    return beside(executable, std::filesystem::path("db") / "schema.sql", "schema.sql");
}

std::filesystem::path upgrades_path(const std::filesystem::path& executable) {
    return beside(executable, std::filesystem::path("db") / "upgrades", "upgrades");
}
