// Holds a unit of work of a storage object for a scope: begun by the
// constructor, rolled back by the destructor unless committed, so that an
// exception leaving the scope leaves nothing of the unit behind.
#pragma once

#include "storage/transactions.h"

class UnitOfWork {
public:
    explicit UnitOfWork(Transactions* db) : db_(db) { db_->begin_work(); }
    ~UnitOfWork() {
        if (open_) {
            try {
                db_->rollback_work();
            } catch (...) {
                // The server rolls an unfinished transaction back by itself.
            }
        }
    }
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    void commit() {
        open_ = false;
        db_->commit_work();
    }
    void rollback() {
        open_ = false;
        db_->rollback_work();
    }
    // False once a commit or a rollback has been asked for, whatever came of it.
    bool open() const { return open_; }

private:
    Transactions* db_;
    bool open_ = true;
};
