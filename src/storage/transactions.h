// Units of work of a storage connection: everything run between begin_work
// and commit_work belongs to one transaction, so nothing of it is visible to
// other connections before the commit, and a rollback or a lost connection
// undoes all of it. Inside a unit a statement the server rejects undoes
// only its own effect: its exception reaches the caller and the unit can go
// on and commit what came before. A unit begun while one is open joins it:
// its commit and rollback only leave it, and the outermost unit decides.
#pragma once

class Transactions {
public:
    virtual void begin_work() = 0;
    virtual void commit_work() = 0;
    // Nothing happens when no unit is open.
    virtual void rollback_work() = 0;

protected:
    ~Transactions() = default;
};
