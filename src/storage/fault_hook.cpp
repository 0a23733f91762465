#include "storage/fault_hook.h"

#include <cstdlib>
#include <stdexcept>

namespace storage {

namespace {

const char* const kVariable = "CALC_SERVICE_FAULT";

}  // namespace

FaultHook FaultHook::from_environment(const std::string& role) {
    const char* text = std::getenv(kVariable);
    return text == nullptr ? FaultHook() : parse(text, role);
}

FaultHook FaultHook::parse(const std::string& text, const std::string& role) {
    const auto first = text.find(':');
    const auto second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
    if (second == std::string::npos)
        throw std::invalid_argument(std::string(kVariable) + " is not <role>:<action>:<k>: " + text);
    if (text.compare(0, first, role) != 0 || first != role.size()) return FaultHook();
    const std::string action = text.substr(first + 1, second - first - 1);
    const std::string count = text.substr(second + 1);
    std::size_t used = 0;
    long long statement = 0;
    try {
        statement = std::stoll(count, &used);
    } catch (const std::logic_error&) {
        used = 0;
    }
    if (used != count.size() || statement < 1)
        throw std::invalid_argument(std::string(kVariable) + ": the statement count is not a number above 0: " + count);
    if (action == "kill") return FaultHook(Action::kill, statement);
    if (action == "disconnect") return FaultHook(Action::disconnect, statement);
    throw std::invalid_argument(std::string(kVariable) + ": unknown action: " + action);
}

}  // namespace storage
