#include "support/message_locale.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/temp_files.h"

namespace {

class CompiledLocale {
public:
    CompiledLocale() : dir_(make_temp_directory("calc_locale")) {
        // The server, running as postgres when the tests run as root, reads it too.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
        const std::string command = "localedef --quiet -c -i ru_RU -f UTF-8 '" + (dir_ / "ru_RU.UTF-8").string() + "'";
        // localedef reports warnings with status 1 and writes the locale all the same.
        const int status = std::system(command.c_str());
        if (status == -1 || !std::filesystem::exists(dir_ / "ru_RU.UTF-8" / "LC_MESSAGES"))
            throw std::runtime_error("localedef failed to make ru_RU.UTF-8 (package locales)");
    }
    ~CompiledLocale() { std::filesystem::remove_all(dir_); }
    CompiledLocale(const CompiledLocale&) = delete;
    CompiledLocale& operator=(const CompiledLocale&) = delete;

    std::string environment() const { return "LOCPATH=" + dir_.string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace

std::string russian_locale_environment() {
    static const CompiledLocale locale;
    return locale.environment();
}
