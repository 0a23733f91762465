#include "service/recalculation_lock.h"

#include "storage/instance_store.h"

namespace {

// Gives a lock taken for a moment back however the work under it ends. On a
// lost connection the lock has already ended with the session.
class MomentaryLock {
public:
    MomentaryLock(InstanceStore* db, int request_id) : db_(db), request_id_(request_id) {}
    ~MomentaryLock() {
        try {
            db_->unlock_request(request_id_);
        } catch (...) {
        }
    }
    MomentaryLock(const MomentaryLock&) = delete;
    MomentaryLock& operator=(const MomentaryLock&) = delete;

private:
    InstanceStore* db_;
    int request_id_;
};

}  // namespace

bool lock_recalculation(InstanceStore* db, int request_id) { return db->try_lock_request(request_id); }

bool return_orphaned_request(InstanceStore* db, int request_id) {
    if (!lock_recalculation(db, request_id)) return false;
    const MomentaryLock held(db, request_id);
    return db->return_request(request_id);
}
