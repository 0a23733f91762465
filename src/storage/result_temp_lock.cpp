#include "storage/result_temp_lock.h"

#include "storage/DataBase.h"

namespace {

// Advisory-lock key of result_temp: (class, object) pair, a class of its own.
const char* const kLockKey = "7302, 0";

}  // namespace

ResultTempLock::ResultTempLock(DataBase* db) : db_(db)
{
    db_->getValueInt(std::string("SELECT 1 FROM pg_advisory_lock(") + kLockKey + ")");
}

ResultTempLock::~ResultTempLock()
{
    try {
        db_->getValueInt(std::string("SELECT pg_advisory_unlock(") + kLockKey + ")::int");
    } catch (...) {
        // A lost connection has released the lock with its session.
    }
}
