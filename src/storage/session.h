// One storage object's session with the server: the connection it opens,
// and opens again after a loss with pauses in between, the statements
// prepared on it, the test aid that acts after a statement (fault_hook.h),
// and the round trips of every statement, counted for that aid. Outside a
// unit of work it runs each statement of a catalogue in a transaction of
// its own (read committed); a unit of work (open_unit.h) runs its
// statements through the session's round trips.
//
// Every statement is prepared once per connection under its name, at its
// first use, and then only executed with parameters; one whose plan the
// server finds outdated (a table it reads changed so that its rows changed
// type) is prepared anew before its next run. Once the connection is lost
// nothing more is sent until it is opened again: every statement raises
// pqxx::broken_connection, so nothing reconnects behind the caller's back.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "log/PrintLog.h"
#include "metrics/service_metrics.h"
#include "storage/fault_hook.h"
#include "storage/pauses.h"
#include "storage/start_refusal.h"
#include "storage/statement_runner.h"

namespace storage {

class Connection;
struct Pipelined;

class Session final : public StatementRunner {
public:
    // Works on `connection`, which its owner keeps: opened and replaced
    // by `open`. With Refusals::raised_at_first_connect a first connect that
    // an operator must mend (start_refusal.h) raises StartRefused instead of
    // being tried again. `first_failure_note` is logged once, after the
    // first failure of the first connect (where the login came from,
    // database_login.h).
    Session(std::unique_ptr<Connection>& connection, PrintLog& log, Pauses reconnect_pauses, FaultHook fault,
            Refusals refusals, std::string first_failure_note = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Reports there the reopened connections, the statements the server
    // refused (but those of a unit without savepoints, which its loop runs
    // again) and the notifications written.
    void set_metrics(const ServiceMetrics& metrics) { metrics_ = &metrics; }
    const ServiceMetrics& metrics() const { return *metrics_; }

    // Opens a new connection with `connection_text`, at once and then after
    // the pauses of `reconnect_pauses` while the server cannot be reached,
    // refuses the connection or takes no writes, each failed attempt logged;
    // logs `connected` once it is open. The statements are prepared on it
    // anew.
    void open(const std::string& connection_text, const std::string& connected);
    void close();
    // The connection was lost and has not been opened again.
    bool lost() const { return lost_; }

    // Outside units of work.
    Rows read(const Statement& statement, const Parameters& parameters = {}) override;
    Rows query(const Statement& statement, const Parameters& parameters = {}) override;
    void execute(const Statement& statement, const Parameters& parameters = {}, OnOutcome on_result = {}) override;
    Rows run_text(const std::string& sql, bool may_change) override;
    void notification_written(const std::string& code) override;
    bool holds_writes() const override { return false; }

    // The round trips of a unit of work and of a reading outside one, each
    // counted for the fault hook.
    // A text in one round trip.
    Rows send(const std::string& text);
    // A prepared statement in one round trip, after preparing it in a round
    // trip of its own when it is its first on this connection. One whose
    // plan was outdated is prepared anew and, with `again_when_outdated`,
    // run again at once; otherwise the refusal is raised.
    Rows send(const Statement& statement, const Parameters& parameters, bool again_when_outdated);
    bool prepared(const Statement& statement) const { return prepared_.count(&statement) != 0; }
    // Prepares a statement in a round trip of its own unless it is prepared
    // on this connection already; one found outdated is first dropped.
    void prepare(const Statement& statement);
    // Sends `batch` pipelined (client_library.h), split after the statement
    // at which the fault hook acts, each part's statements told their
    // outcomes once it has succeeded. A refusal the refusal table treats as
    // a misfit raises DatabaseMisfit.
    void send_pipelined(const std::vector<Pipelined>& batch);

private:
    // Refusals of statements sent alone outside units: counted, and a
    // misfit raised as such.
    template <typename Send>
    Rows alone(Send send_statement, const Statement* statement);
    // One round trip, counted for the fault hook. A lost connection is
    // noted.
    template <typename Exchange>
    Rows round_trip(Exchange exchange);
    // What the fault hook asked for.
    void act(FaultHook::Action action);

    std::unique_ptr<Connection>& connection_;
    PrintLog& log_;
    Pauses reconnect_pauses_;
    FaultHook fault_;
    Refusals refusals_;
    std::string first_failure_note_;
    const ServiceMetrics* metrics_ = &ServiceMetrics::disabled();
    bool lost_ = false;
    std::unordered_set<const Statement*> prepared_;  // on this connection
    std::unordered_set<const Statement*> outdated_;  // to be dropped and prepared anew
};

}  // namespace storage
