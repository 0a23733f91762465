// One worker per recalculation request: the worker holds a session-level
// PostgreSQL advisory lock keyed by the request id on its own connection
// while it runs. The lock ends with the worker's session, so a request left
// in state 2 whose lock is free has lost its worker.
#pragma once

class DataBase;

// Takes the request's lock on this connection; false when another session holds it.
bool lock_recalculation(DataBase* db, int request_id);
// Whether another session holds the request's lock.
bool recalculation_worker_alive(DataBase* db, int request_id);
