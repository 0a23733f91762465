// Keeps the scratch table result_temp to one user at a time. The moving
// medians and trends fill, apply and empty result_temp in three
// transactions; every thread of every instance on the database does so, so
// the three steps run while holding this PostgreSQL advisory lock. The lock
// is session-level: it is held on the caller's own connection across the
// transactions and released when the guard ends (or the connection closes).
#pragma once

class DataBase;

class ResultTempLock {
public:
    // Waits until no other session holds the lock.
    explicit ResultTempLock(DataBase* db);
    ~ResultTempLock();
    ResultTempLock(const ResultTempLock&) = delete;
    ResultTempLock& operator=(const ResultTempLock&) = delete;

private:
    DataBase* db_;
};
