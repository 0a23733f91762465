#include "storage/session.h"

#include <csignal>
#include <utility>

#include "storage/client_library.h"
#include "storage/refusal_table.h"

namespace storage {

namespace {

// A table of the shape of the shared scratch table result_temp, made and
// dropped at once: a server or session that takes no writes refuses it.
// Nothing of it stays (WorkPostgreSQL.h says why).
const char* const kWritableSession =
    "CREATE TEMPORARY TABLE result_temp (v_id integer, receipt_date timestamp without time zone, "
    "value double precision) ON COMMIT DROP";

[[noreturn]] void raise_not_reopened() {
    throw pqxx::broken_connection("the connection to the database was lost and has not been opened again");
}

}  // namespace

Session::Session(std::unique_ptr<Connection>& connection, PrintLog& log, Pauses reconnect_pauses, FaultHook fault,
                 Refusals refusals, std::string first_failure_note)
    : connection_(connection),
      log_(log),
      reconnect_pauses_(reconnect_pauses),
      fault_(fault),
      refusals_(refusals),
      first_failure_note_(std::move(first_failure_note)) {}

void Session::open(const std::string& connection_text, const std::string& connected) {
    const bool reconnecting = connection_ != nullptr;
    for (int failures = 0;;) {
        std::string refused;
        try {
            auto fresh = std::make_unique<Connection>(connection_text);
            close();
            connection_ = std::move(fresh);
            lost_ = false;
            prepared_.clear();
            outdated_.clear();
            try {
                send(kWritableSession);
                break;
            } catch (const pqxx::sql_error& e) {
                // A session that cannot make its scratch table must not be used.
                lost_ = true;
                if (treatment_of(refused_sqlstate(e)) != Treatment::lost) throw;
                // A server that takes no writes (a standby, or a primary its
                // operator or orchestrator has fenced) is waited for as one
                // that is down: libpq finds the writable host of several, or
                // this one once it takes writes again.
                refused = e.what();
            }
        } catch (const pqxx::broken_connection& e) {
            if (!reconnecting && refusals_ == Refusals::raised_at_first_connect)
                if (std::optional<StartRefused> refusal = refusal_to_mend(connection_text)) throw *refusal;
            refused = e.what();
        }
        const std::chrono::milliseconds pause = reconnect_pauses_.after(++failures);
        log_.print(refused + "reconnect pause " +
                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(pause).count()) + "c\n");
        if (!reconnecting && failures == 1 && !first_failure_note_.empty()) log_.print(first_failure_note_ + "\n");
        reconnect_pauses_.sleep(pause);
    }
    log_.print(connected);
    if (reconnecting) metrics_->reconnected();
}

void Session::close() {
    if (connection_) connection_->disconnect();
}

template <typename Send>
Rows Session::alone(Send send_statement, const Statement* statement) {
    try {
        return send_statement();
    } catch (const pqxx::broken_connection&) {
        throw;
    } catch (const pqxx::failure& e) {
        // Refused: sql_error, or transaction_rollback for the refusals of class 40.
        metrics_->statement_failed();
        if (std::optional<DatabaseMisfit> misfit = misfit_of(e, statement)) throw *misfit;
        throw;
    }
}

Rows Session::read(const Statement& statement, const Parameters& parameters) {
    return alone([&] { return send(statement, parameters, true); }, &statement);
}

Rows Session::query(const Statement& statement, const Parameters& parameters) {
    return alone([&] { return send(statement, parameters, true); }, &statement);
}

void Session::execute(const Statement& statement, const Parameters& parameters, OnOutcome on_result) {
    const Rows rows = query(statement, parameters);
    if (on_result) on_result(outcome_of(rows));
}

Rows Session::run_text(const std::string& sql, bool) {
    return alone([&] { return send(sql); }, nullptr);
}

void Session::notification_written(const std::string& code) { metrics_->notification_raised(code); }

Rows Session::send(const std::string& text) {
    return round_trip([&] {
        pqxx::nontransaction statement(*connection_);
        return statement.exec(text, "");
    });
}

Rows Session::send(const Statement& statement, const Parameters& parameters, bool again_when_outdated) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const Parameter& parameter : parameters) values.push_back(parameter ? parameter->c_str() : nullptr);
    const auto execute_prepared = [&] {
        prepare(statement);
        return round_trip([&] {
            pqxx::nontransaction execution(*connection_);
            return execution.exec_prepared(statement.name, pqxx::prepare::make_dynamic_params(values));
        });
    };
    try {
        return execute_prepared();
    } catch (const pqxx::feature_not_supported&) {
        // A table the statement reads was changed since it was prepared so
        // that its rows changed type ("cached plan must not change result
        // type"): it is prepared anew. A unit's transaction has ended with
        // the error.
        outdated_.insert(&statement);
        prepared_.erase(&statement);
        if (!again_when_outdated) throw;
        return execute_prepared();
    }
}

void Session::prepare(const Statement& statement) {
    if (prepared(statement)) return;
    if (outdated_.erase(&statement) != 0)
        round_trip([&] {
            connection_->unprepare(statement.name);
            return pqxx::result();
        });
    round_trip([&] {
        connection_->prepare(statement.name, statement.text);
        connection_->prepare_now(statement.name);
        return pqxx::result();
    });
    prepared_.insert(&statement);
}

void Session::send_pipelined(const std::vector<Pipelined>& batch) {
    // The fault hook acts right after its statement, as it would after a
    // statement sent alone: the batch is split there.
    for (std::size_t begin = 0; begin < batch.size();) {
        std::size_t end = begin;
        FaultHook::Action action = FaultHook::Action::none;
        while (end < batch.size() && action == FaultHook::Action::none) {
            action = fault_.count();
            ++end;
        }
        if (lost_) raise_not_reopened();
        const Pipelined* refused = nullptr;
        std::vector<Outcome> outcomes;
        try {
            outcomes = run_pipeline(*connection_, batch, begin, end, refused);
        } catch (const pqxx::broken_connection&) {
            lost_ = true;
            throw;
        } catch (const pqxx::failure& e) {
            act(action);
            const Statement* statement = refused == nullptr ? nullptr : refused->statement;
            if (std::optional<DatabaseMisfit> misfit = misfit_of(e, statement)) throw *misfit;
            if (statement != nullptr && dynamic_cast<const pqxx::feature_not_supported*>(&e) != nullptr) {
                // Its plan is outdated: prepared anew before its next run.
                outdated_.insert(statement);
                prepared_.erase(statement);
            }
            throw;
        }
        for (std::size_t k = begin; k < end; ++k)
            if (batch[k].on_result) batch[k].on_result(outcomes[k - begin]);
        act(action);
        begin = end;
    }
}

template <typename Exchange>
Rows Session::round_trip(Exchange exchange) {
    if (lost_) raise_not_reopened();
    Rows rows;
    try {
        rows = exchange();
    } catch (const pqxx::broken_connection&) {
        lost_ = true;
        throw;
    } catch (...) {
        act(fault_.count());
        throw;
    }
    act(fault_.count());
    return rows;
}

void Session::act(FaultHook::Action action) {
    switch (action) {
        case FaultHook::Action::none: return;
        case FaultHook::Action::kill: std::raise(SIGKILL); return;
        case FaultHook::Action::disconnect:
            try {
                pqxx::nontransaction own(*connection_);
                own.exec("SELECT pg_terminate_backend(pg_backend_pid())");
            } catch (const pqxx::failure&) {
                // The session ends with this very statement.
            }
            return;
    }
}

}  // namespace storage
