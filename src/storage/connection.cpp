// Connection, reconnection, units of work and the round trips of every
// statement.
#include <csignal>
#include <stdexcept>

#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/database_login.h"
#include "storage/database_misfit.h"
#include "storage/equipment_snapshot.h"
#include "storage/failures.h"
#include "storage/stored_values.h"

namespace {

// A table of the shape of the shared scratch table result_temp, made and
// dropped at once: a server or session that takes no writes refuses it.
// Nothing of it stays (WorkPostgreSQL.h says why).
const char* const kWritableSession =
    "CREATE TEMPORARY TABLE result_temp (v_id integer, receipt_date timestamp without time zone, "
    "value double precision) ON COMMIT DROP";

// What a statement run alone left, as a pipelined one tells it.
storage::Outcome outcome_of(const pqxx::result& rows) {
    storage::Outcome outcome;
    outcome.affected_rows = rows.affected_rows();
    if (!rows.empty())
        for (const auto& field : rows[0])
            outcome.first_row.push_back(field.is_null() ? storage::Parameter() : storage::Parameter(field.c_str()));
    return outcome;
}

// The savepoint a statement is preceded by. Each is set within the one
// before: a rollback to the name goes back to the newest.
const char* const kSavepoint = "SAVEPOINT statement";

}  // namespace

WorkPostgreSQL::WorkPostgreSQL(std::string host, std::string dbname, std::string user, std::string password,
                               PrintLog* log, storage::Pauses reconnect_pauses, storage::FaultHook fault,
                               std::string application_name, storage::Refusals refusals, std::string first_failure_note)
    : log(log),
      host(std::move(host)),
      dbname(std::move(dbname)),
      user(std::move(user)),
      password(std::move(password)),
      application_name(std::move(application_name)),
      reconnect_pauses(reconnect_pauses),
      fault(fault),
      refusals(refusals),
      first_failure_note(std::move(first_failure_note)) {
    openConnect();
}

WorkPostgreSQL::~WorkPostgreSQL() { closeConnect(); }

void WorkPostgreSQL::closeConnect() {
    if (connection) connection->disconnect();
}

void WorkPostgreSQL::openConnect() {
    const bool reconnecting = connection != nullptr;
    const std::string text = storage::connection_text(host, dbname, user, password, application_name);
    for (int failures = 0;;) {
        std::string refused;
        try {
            auto fresh = std::make_unique<storage::Connection>(text);
            closeConnect();
            connection = std::move(fresh);
            broken = false;
            prepared.clear();
            outdated.clear();
            work_depth = 0;
            work_changed = false;
            work_spoilt = false;
            work_begun = false;
            held.clear();
            work_notifications.clear();
            try {
                send(kWritableSession);
                break;
            } catch (const pqxx::sql_error& e) {
                // A session that cannot make its scratch table must not be used.
                broken = true;
                if (e.sqlstate() != storage::kReadOnlySession) throw;
                // A server that takes no writes (a standby, or a primary its
                // operator or orchestrator has fenced) is waited for as one
                // that is down: libpq finds the writable host of several, or
                // this one once it takes writes again.
                refused = e.what();
            }
        } catch (const pqxx::broken_connection& e) {
            if (!reconnecting && refusals == storage::Refusals::raised_at_first_connect)
                if (std::optional<storage::StartRefused> refusal = storage::refusal_to_mend(text)) throw *refusal;
            refused = e.what();
        }
        const std::chrono::milliseconds pause = reconnect_pauses.after(++failures);
        log->print(refused + "reconnect pause " +
                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(pause).count()) + "c\n");
        if (!reconnecting && failures == 1 && !first_failure_note.empty()) log->print(first_failure_note + "\n");
        reconnect_pauses.sleep(pause);
    }
    log->print("connect to database: " + host + " " + dbname + " " + user + "\n");
    if (reconnecting) metrics->reconnected();
}

void WorkPostgreSQL::begin_work() {
    if (work_depth > 0) {
        ++work_depth;
        return;
    }
    // Without savepoints BEGIN waits for the unit's first write.
    if (savepoints) send("BEGIN");
    work_depth = 1;
    work_changed = false;
    work_spoilt = false;
    work_begun = savepoints;
    held.clear();
    work_notifications.clear();
}

void WorkPostgreSQL::commit_work() {
    if (work_depth == 0) throw std::logic_error("commit without an open unit of work");
    if (work_depth > 1) {
        --work_depth;
        return;
    }
    if (work_spoilt) {
        work_depth = 0;
        work_notifications.clear();
        held.clear();
        if (work_begun) send("ROLLBACK");
        throw std::runtime_error("a failed statement could not be undone on its own: the unit of work was rolled back");
    }
    const bool pipelined = pipelining();
    if (pipelined) {
        // The held writes and COMMIT in one round trip. A connection lost
        // meanwhile leaves it unknown whether the server committed.
        std::vector<storage::Pipelined> batch = std::move(held);
        held.clear();
        if (!work_begun) batch.insert(batch.begin(), storage::Pipelined{nullptr, "BEGIN", {}, {}});
        const bool anything = work_begun || !batch.empty();
        work_begun = true;
        batch.push_back(storage::Pipelined{nullptr, "COMMIT", {}, {}});
        try {
            if (anything) send_pipelined(batch);
        } catch (const pqxx::broken_connection&) {
            work_depth = 0;
            work_notifications.clear();
            throw;
        } catch (...) {
            // A refused write left the transaction open and aborted.
            work_depth = 0;
            work_notifications.clear();
            try {
                send("ROLLBACK");
            } catch (const pqxx::failure&) {
                // The server rolls it back with the session.
            }
            throw;
        }
    }
    work_depth = 0;
    // Counted only once the server has said the unit is stored.
    const std::vector<std::string> notifications = std::move(work_notifications);
    work_notifications.clear();
    if (!pipelined) send("COMMIT");
    for (const std::string& code : notifications) metrics->notification_raised(code);
}

void WorkPostgreSQL::rollback_work() {
    if (work_depth == 0) return;
    if (--work_depth > 0) return;
    work_notifications.clear();
    held.clear();
    // A lost session has taken its transaction with it.
    if (!broken && work_begun) send("ROLLBACK");
}

storage::Rows WorkPostgreSQL::query(const storage::Statement& statement, const storage::Parameters& parameters) {
    enter_transaction();
    return within_unit_rules([&] { return send(statement, parameters); }, true, &statement);
}

storage::Rows WorkPostgreSQL::read(const storage::Statement& statement, const storage::Parameters& parameters) {
    // A read before the unit's first write needs no transaction yet.
    if (pipelining() && !work_spoilt) send_held_writes();
    return within_unit_rules([&] { return send(statement, parameters); }, false, &statement);
}

void WorkPostgreSQL::execute(const storage::Statement& statement, const storage::Parameters& parameters,
                             std::function<void(const storage::Outcome&)> on_result) {
    if (pipelining() && !work_spoilt) {
        // The server resolves a statement's names when it is prepared: a
        // statement's first preparing on this connection waits for the
        // writes held before it, which may make what it names (the
        // transaction's scratch table). Once prepared, the plan is checked
        // again when it runs, after them.
        if (prepared.count(&statement) == 0) send_held_writes();
        prepare(statement);
        held.push_back(storage::Pipelined{&statement, {}, parameters, std::move(on_result)});
        work_changed = true;
        return;
    }
    const storage::Rows rows = query(statement, parameters);
    if (on_result) on_result(outcome_of(rows));
}

int WorkPostgreSQL::read_int(const storage::Statement& statement, const storage::Parameters& parameters) {
    return storage::last_int(read(statement, parameters));
}

storage::Rows WorkPostgreSQL::query(const std::string& sql) {
    enter_transaction();
    return within_unit_rules([&] { return send(sql); }, true, nullptr);
}

storage::Rows WorkPostgreSQL::read(const std::string& sql) {
    enter_transaction();
    return within_unit_rules([&] { return send(sql); }, false, nullptr);
}

template <typename Send>
storage::Rows WorkPostgreSQL::within_unit_rules(Send send_statement, bool may_change,
                                                const storage::Statement* statement) {
    const bool in_unit = work_depth > 0;
    const bool savepoint = in_unit && savepoints && work_changed;
    try {
        if (savepoint) send(kSavepoint);
        storage::Rows rows = send_statement();
        work_changed = work_changed || (in_unit && may_change);
        return rows;
    } catch (const pqxx::broken_connection&) {
        throw;
    } catch (const pqxx::failure& e) {
        // Refused: sql_error, or transaction_rollback for the refusals of
        // class 40. A unit without savepoints is run again by its loop,
        // which counts the refusal then (or as a retry).
        if (!in_unit || savepoints) metrics->statement_failed();
        const auto* refused = dynamic_cast<const pqxx::sql_error*>(&e);
        if (statement != nullptr && refused != nullptr &&
            storage::misfit_sqlstate(storage::refused_sqlstate(*refused))) {
            // Nothing of the unit is to be kept.
            if (in_unit) work_spoilt = true;
            throw storage::DatabaseMisfit(storage::refused_sqlstate(*refused), storage::message_line(e.what()),
                                          statement->name);
        }
        if (in_unit) recover_from_failure(savepoint);
        throw;
    }
}

void WorkPostgreSQL::send_held_writes() {
    if (held.empty()) return;
    std::vector<storage::Pipelined> batch = std::move(held);
    held.clear();
    if (!work_begun) batch.insert(batch.begin(), storage::Pipelined{nullptr, "BEGIN", {}, {}});
    // Whatever comes of the round trip, a transaction may be open.
    work_begun = true;
    send_pipelined(batch);
}

void WorkPostgreSQL::enter_transaction() {
    if (!pipelining() || work_spoilt) return;
    if (!held.empty()) {
        send_held_writes();
    } else if (!work_begun) {
        send("BEGIN");
        work_begun = true;
    }
}

void WorkPostgreSQL::send_pipelined(const std::vector<storage::Pipelined>& batch) {
    // The fault hook acts right after its statement, as it would after a
    // statement sent alone: the batch is split there.
    for (std::size_t begin = 0; begin < batch.size();) {
        std::size_t end = begin;
        storage::FaultHook::Action action = storage::FaultHook::Action::none;
        while (end < batch.size() && action == storage::FaultHook::Action::none) {
            action = fault.count();
            ++end;
        }
        if (broken)
            throw pqxx::broken_connection("the connection to the database was lost and has not been opened again");
        const storage::Pipelined* refused = nullptr;
        try {
            storage::run_pipeline(connection->handle(), batch, begin, end, refused);
        } catch (const pqxx::broken_connection&) {
            broken = true;
            throw;
        } catch (const pqxx::failure& e) {
            work_spoilt = true;
            act(action);
            const storage::Statement* statement = refused == nullptr ? nullptr : refused->statement;
            const auto* refusal = dynamic_cast<const pqxx::sql_error*>(&e);
            if (statement != nullptr && refusal != nullptr &&
                storage::misfit_sqlstate(storage::refused_sqlstate(*refusal)))
                throw storage::DatabaseMisfit(storage::refused_sqlstate(*refusal), storage::message_line(e.what()),
                                              statement->name);
            if (statement != nullptr && dynamic_cast<const pqxx::feature_not_supported*>(&e) != nullptr) {
                // Its plan is outdated: prepared anew before its next run.
                outdated.insert(statement);
                prepared.erase(statement);
            }
            throw;
        }
        act(action);
        begin = end;
    }
}

void WorkPostgreSQL::notification_written(const std::string& code) {
    if (work_depth == 0)
        metrics->notification_raised(code);
    else if (metrics->enabled())
        work_notifications.push_back(code);
}

void WorkPostgreSQL::recover_from_failure(bool savepoint) {
    if (!savepoints) {
        work_spoilt = true;
        return;
    }
    try {
        send(savepoint ? "ROLLBACK TO SAVEPOINT statement" : "ROLLBACK; BEGIN");
    } catch (const pqxx::broken_connection&) {
        throw;
    } catch (const pqxx::failure&) {
        // The transaction cannot go on.
        work_spoilt = true;
    }
}

storage::Rows WorkPostgreSQL::send(const std::string& text) {
    return round_trip([&] {
        pqxx::nontransaction statement(*connection);
        return statement.exec(text, "");
    });
}

storage::Rows WorkPostgreSQL::send(const storage::Statement& statement, const storage::Parameters& parameters) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const storage::Parameter& parameter : parameters) values.push_back(parameter ? parameter->c_str() : nullptr);
    const auto execute_prepared = [&] {
        prepare(statement);
        return round_trip([&] {
            pqxx::nontransaction execution(*connection);
            return execution.exec_prepared(statement.name, pqxx::prepare::make_dynamic_params(values));
        });
    };
    try {
        return execute_prepared();
    } catch (const pqxx::feature_not_supported&) {
        // A table the statement reads was changed since it was prepared so
        // that its rows changed type ("cached plan must not change result
        // type"): it is prepared anew. Outside a unit of work it is run
        // again at once; a unit's transaction has ended with the error.
        outdated.insert(&statement);
        prepared.erase(&statement);
        if (work_depth > 0) throw;
        return execute_prepared();
    }
}

void WorkPostgreSQL::prepare(const storage::Statement& statement) {
    if (prepared.count(&statement) != 0) return;
    if (outdated.erase(&statement) != 0)
        round_trip([&] {
            connection->unprepare(statement.name);
            return pqxx::result();
        });
    round_trip([&] {
        connection->prepare(statement.name, statement.text);
        connection->prepare_now(statement.name);
        return pqxx::result();
    });
    prepared.insert(&statement);
}

template <typename Exchange>
storage::Rows WorkPostgreSQL::round_trip(Exchange exchange) {
    if (broken) {
        throw pqxx::broken_connection("the connection to the database was lost and has not been opened again");
    }
    storage::Rows rows;
    try {
        rows = exchange();
    } catch (const pqxx::broken_connection&) {
        broken = true;
        throw;
    } catch (...) {
        after_statement();
        throw;
    }
    after_statement();
    return rows;
}

void WorkPostgreSQL::after_statement() { act(fault.count()); }

void WorkPostgreSQL::act(storage::FaultHook::Action action) {
    switch (action) {
        case storage::FaultHook::Action::none: return;
        case storage::FaultHook::Action::kill: std::raise(SIGKILL); return;
        case storage::FaultHook::Action::disconnect:
            try {
                pqxx::nontransaction own(*connection);
                own.exec("SELECT pg_terminate_backend(pg_backend_pid())");
            } catch (const pqxx::failure&) {
                // The session ends with this very statement.
            }
            return;
    }
}
