#include "service/recalculation_lock.h"

#include <string>

#include "storage/DataBase.h"

namespace {

// Advisory-lock class of recalculation requests; the object is the request id.
const char* const kLockClass = "7301";

std::string key(int request_id) { return std::string(kLockClass) + ", " + std::to_string(request_id); }

}  // namespace

bool lock_recalculation(DataBase* db, int request_id)
{
    return db->getValueInt("SELECT pg_try_advisory_lock(" + key(request_id) + ")::int") == 1;
}

bool recalculation_worker_alive(DataBase* db, int request_id)
{
    if (!lock_recalculation(db, request_id))
        return true;
    db->getValueInt("SELECT pg_advisory_unlock(" + key(request_id) + ")::int");
    return false;
}
