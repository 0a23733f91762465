#include "storage/open_unit.h"

#include <stdexcept>

namespace storage {

namespace {

// The savepoint a statement is preceded by. Each is set within the one
// before: a rollback to the name goes back to the newest.
const char* const kSavepoint = "SAVEPOINT statement";

}  // namespace

OpenUnit::OpenUnit(Session& session, bool savepoints) : session_(session), savepoints_(savepoints), begun_(savepoints) {
    if (savepoints_) session_.send("BEGIN");
}

bool OpenUnit::leave_joined() {
    if (joined_ == 0) return false;
    --joined_;
    return true;
}

void OpenUnit::commit() {
    if (spoilt_) {
        notifications_.clear();
        held_.clear();
        if (begun_) session_.send("ROLLBACK");
        throw std::runtime_error("a failed statement could not be undone on its own: the unit of work was rolled back");
    }
    if (!savepoints_) {
        // The held writes and COMMIT in one round trip. A connection lost
        // meanwhile leaves it unknown whether the server committed.
        std::vector<Pipelined> batch = std::move(held_);
        held_.clear();
        if (!begun_) batch.insert(batch.begin(), Pipelined{nullptr, "BEGIN", {}, {}});
        const bool anything = begun_ || !batch.empty();
        begun_ = true;
        batch.push_back(Pipelined{nullptr, "COMMIT", {}, {}});
        try {
            if (anything) session_.send_pipelined(batch);
        } catch (const pqxx::broken_connection&) {
            notifications_.clear();
            throw;
        } catch (...) {
            // A refused write left the transaction open and aborted.
            notifications_.clear();
            try {
                session_.send("ROLLBACK");
            } catch (const pqxx::failure&) {
                // The server rolls it back with the session.
            }
            throw;
        }
    }
    // Counted only once the server has said the unit is stored.
    const std::vector<std::string> notifications = std::move(notifications_);
    notifications_.clear();
    if (savepoints_) session_.send("COMMIT");
    for (const std::string& code : notifications) session_.metrics().notification_raised(code);
}

void OpenUnit::rollback() {
    notifications_.clear();
    held_.clear();
    // A lost session has taken its transaction with it.
    if (!session_.lost() && begun_) session_.send("ROLLBACK");
}

Rows OpenUnit::read(const Statement& statement, const Parameters& parameters) {
    // A read before the unit's first write needs no transaction yet.
    if (holding()) send_held_writes();
    return within_rules([&] { return session_.send(statement, parameters, false); }, false, &statement);
}

Rows OpenUnit::query(const Statement& statement, const Parameters& parameters) {
    enter_transaction();
    return within_rules([&] { return session_.send(statement, parameters, false); }, true, &statement);
}

void OpenUnit::execute(const Statement& statement, const Parameters& parameters, OnOutcome on_result) {
    if (holding()) {
        // The server resolves a statement's names when it is prepared: a
        // statement's first preparing on this connection waits for the
        // writes held before it, which may make what it names (the
        // transaction's scratch table). Once prepared, the plan is checked
        // again when it runs, after them.
        if (!session_.prepared(statement)) send_held_writes();
        session_.prepare(statement);
        held_.push_back(Pipelined{&statement, {}, parameters, std::move(on_result)});
        changed_ = true;
        return;
    }
    const Rows rows = query(statement, parameters);
    if (on_result) on_result(outcome_of(rows));
}

Rows OpenUnit::run_text(const std::string& sql, bool may_change) {
    enter_transaction();
    return within_rules([&] { return session_.send(sql); }, may_change, nullptr);
}

void OpenUnit::notification_written(const std::string& code) {
    if (session_.metrics().enabled()) notifications_.push_back(code);
}

template <typename Send>
Rows OpenUnit::within_rules(Send send_statement, bool may_change, const Statement* statement) {
    const bool savepoint = savepoints_ && changed_;
    try {
        if (savepoint) session_.send(kSavepoint);
        Rows rows = send_statement();
        changed_ = changed_ || may_change;
        return rows;
    } catch (const pqxx::broken_connection&) {
        throw;
    } catch (const pqxx::failure& e) {
        // Refused: sql_error, or transaction_rollback for the refusals of
        // class 40. A unit without savepoints is run again by its loop,
        // which counts the refusal then (or as a retry).
        if (savepoints_) session_.metrics().statement_failed();
        if (std::optional<DatabaseMisfit> misfit = misfit_of(e, statement)) {
            // Nothing of the unit is to be kept.
            spoilt_ = true;
            throw *misfit;
        }
        recover_from_failure(savepoint);
        throw;
    }
}

void OpenUnit::send_held_writes() {
    if (held_.empty()) return;
    std::vector<Pipelined> batch = std::move(held_);
    held_.clear();
    if (!begun_) batch.insert(batch.begin(), Pipelined{nullptr, "BEGIN", {}, {}});
    // Whatever comes of the round trip, a transaction may be open.
    begun_ = true;
    send_batch(batch);
}

void OpenUnit::enter_transaction() {
    if (!holding()) return;
    if (!held_.empty()) {
        send_held_writes();
    } else if (!begun_) {
        session_.send("BEGIN");
        begun_ = true;
    }
}

void OpenUnit::send_batch(const std::vector<Pipelined>& batch) {
    try {
        session_.send_pipelined(batch);
    } catch (const pqxx::broken_connection&) {
        throw;
    } catch (const pqxx::failure&) {
        spoilt_ = true;
        throw;
    } catch (const DatabaseMisfit&) {
        spoilt_ = true;
        throw;
    }
}

void OpenUnit::recover_from_failure(bool savepoint) {
    if (!savepoints_) {
        spoilt_ = true;
        return;
    }
    try {
        session_.send(savepoint ? "ROLLBACK TO SAVEPOINT statement" : "ROLLBACK; BEGIN");
    } catch (const pqxx::broken_connection&) {
        throw;
    } catch (const pqxx::failure&) {
        // The transaction cannot go on.
        spoilt_ = true;
    }
}

}  // namespace storage
