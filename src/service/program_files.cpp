#include "service/program_files.h"

#include <system_error>

std::filesystem::path program_path() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path(error) / "calc-service" : executable;
}
