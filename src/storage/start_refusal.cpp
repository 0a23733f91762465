#include "storage/start_refusal.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>

#include <libpq-fe.h>

#include "storage/client_library.h"

namespace storage {

namespace {

const std::chrono::seconds kLongestWait{30};

// The connection's connect_timeout as libpq reads it (its text or
// PGCONNECT_TIMEOUT); kLongestWait when it sets none.
std::chrono::milliseconds wait_for_server(PGconn* connection) {
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfo(connection), PQconninfoFree);
    for (const PQconninfoOption* option = options.get(); option != nullptr && option->keyword != nullptr; ++option) {
        if (std::string(option->keyword) != "connect_timeout" || option->val == nullptr) continue;
        const int seconds = std::atoi(option->val);
        // libpq waits 2 s at least.
        if (seconds > 0) return std::chrono::seconds(std::max(seconds, 2));
    }
    return kLongestWait;
}

// Runs libpq's connect steps until it has connected or failed; false when
// the server did not answer within `limit`.
bool complete(PGconn* connection, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd socket{PQsocket(connection), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = poll(&socket, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0) state = PQconnectPoll(connection);
    }
    return true;
}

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
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectStart(connection_text.c_str()), PQfinish);
    if (!connection || PQstatus(connection.get()) == CONNECTION_BAD) return std::nullopt;
    // The codes of the errors the server sends, whatever language their texts are in.
    PQsetErrorVerbosity(connection.get(), PQERRORS_VERBOSE);
    if (!complete(connection.get(), wait_for_server(connection.get())) || PQstatus(connection.get()) == CONNECTION_OK)
        return std::nullopt;
    const std::string message = PQerrorMessage(connection.get());
    const std::vector<std::string> codes = verbose_sqlstates(message);
    if (codes.empty()) {
        if (!PQconnectionNeedsPassword(connection.get())) return std::nullopt;
        return StartRefused("", "no password given: " + first_line(message));
    }
    // With several hosts, one that may come round makes the start one to retry.
    for (const std::string& code : codes)
        if (operator_fault(code).empty()) return std::nullopt;
    return statement_refusal_to_mend(codes.front(), verbose_error_text(message, codes.front()));
}

}  // namespace storage
