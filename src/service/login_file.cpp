#include "service/login_file.h"

#include <filesystem>
#include <system_error>

std::string login_file_path()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path base = error ? std::filesystem::current_path(error) : executable.parent_path();
    return (base.parent_path() / "config" / "calc-service.conf").string();
}
