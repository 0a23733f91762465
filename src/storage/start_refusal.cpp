#include "storage/start_refusal.h"

#include <regex>

#include "storage/client_library.h"

namespace storage {

namespace {

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// What the operator may do about a refusal, when the fault does not say it.
std::string remedy(const std::string& sqlstate) {
    if (sqlstate == "42501") return "; grant what db/roles.sql grants";
    return {};
}

}  // namespace

std::string operator_fault(const std::string& sqlstate) {
    if (sqlstate == "28P01") return "wrong password";
    if (sqlstate == "28000") return "login not allowed";
    if (sqlstate == "3D000") return "no such database";
    if (sqlstate == "42P01") return "the service's tables are missing";
    if (sqlstate == "42501") return "a privilege is missing";
    return {};
}

std::vector<std::string> verbose_sqlstates(const std::string& text) {
    static const std::regex kCode(":  ([0-9A-Z]{5}): ");
    std::vector<std::string> codes;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), kCode); match != std::sregex_iterator(); ++match)
        codes.push_back((*match)[1].str());
    return codes;
}

std::string verbose_error_text(const std::string& text, const std::string& sqlstate) {
    const std::string marker = ":  " + sqlstate + ": ";
    const auto at = text.find(marker);
    return at == std::string::npos ? std::string() : first_line(text.substr(at + marker.size()));
}

std::optional<StartRefused> statement_refusal_to_mend(const std::string& sqlstate, const std::string& what) {
    const std::string fault = operator_fault(sqlstate);
    if (fault.empty()) return std::nullopt;
    return StartRefused(sqlstate, fault + " (" + sqlstate + "): " + message_line(what) + remedy(sqlstate));
}

std::optional<StartRefused> refusal_to_mend(const std::string& connection_text) {
    const std::optional<RefusedConnect> refused = refused_connect(connection_text);
    if (!refused) return std::nullopt;
    const std::string& message = refused->message;
    const std::vector<std::string> codes = verbose_sqlstates(message);
    if (codes.empty()) {
        if (!refused->password_missing) return std::nullopt;
        return StartRefused("", "no password given: " + first_line(message));
    }
    // With several hosts, one that may come round makes the start one to retry.
    for (const std::string& code : codes)
        if (operator_fault(code).empty()) return std::nullopt;
    return statement_refusal_to_mend(codes.front(), verbose_error_text(message, codes.front()));
}

}  // namespace storage
