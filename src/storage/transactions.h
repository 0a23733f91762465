// Units of work of a storage connection: everything run between begin_work
// and commit_work belongs to one transaction, so nothing of it is visible to
// other connections before the commit, and a rollback or a lost connection
// undoes all of it. A statement the server rejects inside a unit raises its
// exception to the caller and, without savepoints (the default), spoils the
// unit: its commit then rolls it back and raises an error. Without
// savepoints a write whose outcome its caller does not need may be held back
// and sent with the unit's later statements: its refusal is then raised by
// the next operation that reads, or by the commit. With savepoints
// the rejected statement undoes only its own effect and the unit can go on
// and commit what came before; this costs a round trip per statement, so
// the loops turn it on only to run again a unit that met a rejected
// statement. A unit begun while one is open joins it: its commit and
// rollback only leave it, and the outermost unit decides.
#pragma once

class Transactions {
public:
    virtual void begin_work() = 0;
    virtual void commit_work() = 0;
    // Nothing happens when no unit is open.
    virtual void rollback_work() = 0;
    // Whether the statements of the units from now on are preceded by
    // savepoints.
    virtual void set_savepoints(bool on) = 0;

protected:
    ~Transactions() = default;
};
