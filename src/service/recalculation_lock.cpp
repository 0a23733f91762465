#include "service/recalculation_lock.h"

#include <string>

#include "storage/DataBase.h"

namespace {

// Advisory-lock class of recalculation requests; the object is the request id.
const char* const kLockClass = "7301";

std::string key(int request_id) { return std::string(kLockClass) + ", " + std::to_string(request_id); }

// Gives a lock taken for a moment back however the work under it ends. On a
// lost connection the lock has already ended with the session.
class MomentaryLock {
public:
    MomentaryLock(DataBase* db, int request_id) : db_(db), request_id_(request_id) {}
    ~MomentaryLock()
    {
        try {
            db_->getValueInt("SELECT pg_advisory_unlock(" + key(request_id_) + ")::int");
        } catch (...) {
        }
    }
    MomentaryLock(const MomentaryLock&) = delete;
    MomentaryLock& operator=(const MomentaryLock&) = delete;

private:
    DataBase* db_;
    int request_id_;
};

}  // namespace

bool lock_recalculation(DataBase* db, int request_id)
{
    return db->getValueInt("SELECT pg_try_advisory_lock(" + key(request_id) + ")::int") == 1;
}

bool return_orphaned_request(DataBase* db, int request_id)
{
    if (!lock_recalculation(db, request_id))
        return false;
    const MomentaryLock held(db, request_id);
    return db->getValueInt("UPDATE recalculation SET state=1 WHERE id=" + std::to_string(request_id) +
                           " AND state=2 RETURNING 1") == 1;
}
