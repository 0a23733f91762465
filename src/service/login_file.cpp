#include "service/login_file.h"

#include <system_error>

#include "service/program_files.h"

namespace {

// Whether `path` is `folder` or lies below it, symbolic links resolved (the
// program's own path comes resolved from the system).
bool lies_in(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(error ? folder : resolved);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

storage::LoginFile login_file() {
    return login_file(program_path(), CALC_SERVICE_BUILD_DIR, CALC_SERVICE_SOURCE_DIR "/config/calc-service.conf");
}

storage::LoginFile login_file(const std::filesystem::path& executable, const std::filesystem::path& build_folder,
                              const std::filesystem::path& source_file) {
    if (lies_in(executable, build_folder)) return {source_file.string(), false};
    const std::filesystem::path prefix = executable.parent_path().parent_path();
    const std::filesystem::path configuration = prefix == "/usr" ? std::filesystem::path("/etc") : prefix / "etc";
    return {(configuration / "calc-service" / "calc-service.conf").string(), true};
}
