// What a statement catalogue runs its statements on: the session outside a
// unit of work, each statement in a transaction of its own (session.h), or
// the open unit of work, under its rules (open_unit.h). A catalogue holds
// the statements of one family of tables and runs each with its values as
// parameters through these calls alone; it never sees the connection, the
// held writes or the reconnects.
//
// A statement of the service refused for a reason the refusal table treats
// as a misfit raises storage::DatabaseMisfit; any other refusal, and a lost
// connection, raise the client library's exception (DataBase.h).
#pragma once

#include <functional>
#include <string>

#include "storage/statement_parameters.h"

namespace storage {

class Rows;
struct Outcome;

// Told the outcome of a statement whose rows were not needed, once it has
// run.
using OnOutcome = std::function<void(const Outcome&)>;

class StatementRunner {
public:
    // A statement that changes nothing; its rows. In a unit without
    // savepoints the writes held back are sent first.
    virtual Rows read(const Statement& statement, const Parameters& parameters = {}) = 0;
    // A statement that may change data, whose rows are needed.
    virtual Rows query(const Statement& statement, const Parameters& parameters = {}) = 0;
    // A statement that may change data and whose rows are not needed: in a
    // unit without savepoints it is held back and sent with the unit's
    // other writes in one round trip (at the unit's commit, or before a
    // statement whose rows are needed), and `on_result` is told its outcome
    // once that round trip has succeeded; otherwise it runs at once.
    virtual void execute(const Statement& statement, const Parameters& parameters = {}, OnOutcome on_result = {}) = 0;
    // A text composed in full, neither prepared nor with parameters: for
    // tools and tests, never for the service's own statements.
    virtual Rows run_text(const std::string& sql, bool may_change) = 0;
    // A notification row of `code` was written: reported to the metrics
    // once it is stored (at once outside a unit, at the unit's commit inside
    // one, never for a unit rolled back).
    virtual void notification_written(const std::string& code) = 0;
    // Whether writes are held back for one round trip.
    virtual bool holds_writes() const = 0;

protected:
    ~StatementRunner() = default;
};

// Every column of every row of a statement that changes nothing, read in
// turn into one int: the last non-NULL value; 0 without rows.
int read_int(StatementRunner& statements, const Statement& statement, const Parameters& parameters = {});

}  // namespace storage
