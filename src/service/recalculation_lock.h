// One worker per recalculation request. A worker first takes a
// session-level PostgreSQL advisory lock keyed by the request id on its own
// connection, and only then moves the request from waiting to running; it
// holds the lock for as long as it runs. So a request is in state 2 only
// while a session holds its lock, and the lock ends with that session: a
// request in state 2 whose lock is free has lost its worker.
#pragma once

class InstanceStore;

// Takes the request's lock on this connection; false when another session holds it.
bool lock_recalculation(InstanceStore* db, int request_id);
// Returns a running request whose worker is gone to waiting (state 2 to 1);
// whether it did. The request's lock is held across the update, so that no
// worker can take the request up in between.
bool return_orphaned_request(InstanceStore* db, int request_id);
