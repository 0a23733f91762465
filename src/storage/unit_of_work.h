// Holds a unit of work of a storage object for a scope: begun by the
// constructor, rolled back by the destructor unless committed, so that an
// exception leaving the scope leaves nothing of the unit behind.
#pragma once

#include "storage/transactions.h"

class UnitOfWork {
public:
    explicit UnitOfWork(Transactions* db) : db_(db) { db_->beginWork(); }
    ~UnitOfWork()
    {
        if (open_) {
            try {
                db_->rollbackWork();
            } catch (...) {
                // The server rolls an unfinished transaction back by itself.
            }
        }
    }
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    void commit()
    {
        open_ = false;
        db_->commitWork();
    }
    void rollback()
    {
        open_ = false;
        db_->rollbackWork();
    }

private:
    Transactions* db_;
    bool open_ = true;
};
