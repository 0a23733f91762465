// The unit of work open on a session, from its BEGIN to its COMMIT or
// ROLLBACK: made by the storage object for one unit and ended with it
// (transactions.h says what a unit of work promises). It runs the unit's
// statements through the session's round trips.
//
// Without savepoints (the default) a unit costs few round trips: its reads
// before its first write run without a transaction yet (under read
// committed each statement sees what it would see inside the unit), its
// writes whose rows are not needed are held back, and BEGIN, the held
// writes and COMMIT go in one pipelined round trip. A statement whose rows
// are needed sends the held writes first, in a round trip of their own. A
// refused statement spoils the unit, which can then only be rolled back: a
// refused held write is raised where the writes are sent, by that statement
// or by the commit, which then rolls the unit back; a connection lost there
// leaves it unknown whether the unit committed, as a connection lost at
// COMMIT always has.
//
// With savepoints every statement is sent alone: once the unit has
// something to keep (a statement that may have changed data has run) a
// savepoint precedes each, so that a refused statement is undone alone and
// the unit goes on; before that a refusal starts the unit's transaction
// afresh.
#pragma once

#include <string>
#include <vector>

#include "storage/client_library.h"
#include "storage/session.h"

namespace storage {

class OpenUnit final : public StatementRunner {
public:
    // With savepoints BEGIN is sent at once; without, it waits for the
    // unit's first write.
    OpenUnit(Session& session, bool savepoints);
    OpenUnit(const OpenUnit&) = delete;
    OpenUnit& operator=(const OpenUnit&) = delete;

    // A unit begun while this one is open joins it; leaving a joined unit
    // leaves this one open. Whether it was a joined one.
    void join() { ++joined_; }
    bool leave_joined();

    // The outermost unit ends. The unit's notifications are reported to the
    // metrics only once the server has said it is stored. A unit spoilt by a
    // refused statement is rolled back, and its commit raises an error.
    void commit();
    void rollback();

    Rows read(const Statement& statement, const Parameters& parameters = {}) override;
    Rows query(const Statement& statement, const Parameters& parameters = {}) override;
    void execute(const Statement& statement, const Parameters& parameters = {}, OnOutcome on_result = {}) override;
    Rows run_text(const std::string& sql, bool may_change) override;
    void notification_written(const std::string& code) override;
    bool holds_writes() const override { return !savepoints_; }

private:
    // A statement within the unit's rules: preceded by a savepoint when
    // there is one to set; a refusal counted when the loop will not run the
    // unit again, a misfit of a statement of the service (not null) spoiling
    // the unit, and the unit's transaction got going again after it.
    template <typename Send>
    Rows within_rules(Send send_statement, bool may_change, const Statement* statement);
    // Whether the unit holds writes back now.
    bool holding() const { return !savepoints_ && !spoilt_; }
    // Sends the writes held back (with the unit's BEGIN when it has not
    // been sent) in one round trip; nothing when none are held.
    void send_held_writes();
    // The held writes and then the unit's BEGIN sent, before a statement
    // that runs in the unit's transaction on its own.
    void enter_transaction();
    // A batch sent pipelined; a refused statement spoils the unit.
    void send_batch(const std::vector<Pipelined>& batch);
    // Gets the unit's transaction going again after a refused statement:
    // back to its savepoint, or afresh when there was nothing to keep; with
    // savepoints off the unit is spoilt.
    void recover_from_failure(bool savepoint);

    Session& session_;
    const bool savepoints_;
    int joined_ = 0;               // units joined to this one and still open
    bool changed_ = false;         // the unit may have changed data
    bool spoilt_ = false;          // a refused statement could not be undone
    bool begun_;                   // BEGIN has been sent
    std::vector<Pipelined> held_;  // writes not sent yet
    // Codes of the notifications the unit inserted, kept only with metrics on.
    std::vector<std::string> notifications_;
};

}  // namespace storage
