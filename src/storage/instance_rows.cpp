// Service-instance rows and the queue of recalculation requests.
#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/stored_values.h"

using storage::integer;
using storage::read_number;
using storage::read_text;
using storage::text;

namespace {

// LIMIT 1 means readRecalculation's loop runs at most once. With no waiting request its
// out-parameters keep whatever the caller put in them.
const storage::Statement kWaitingRequest{
    "readRecalculation",
    "SELECT id, source, time_start, time_stop, time_calculation FROM recalculation WHERE state = 1 AND "
    "control = 1 ORDER BY created_at ASC LIMIT 1"};
const storage::Statement kRequestState{"getStateRecalculation",
                                       "SELECT control, state FROM recalculation WHERE id = $1::integer"};
// RETURNING 1 yields a row only when the WHERE matched. Once one worker has set state 2, another
// worker's update of the same id matches nothing, so its result is empty and the claim is refused.
const storage::Statement kRequestClaim{
    "claim_recalculation",
    "UPDATE recalculation SET state = 2 WHERE id = $1::integer AND state = 1 AND (time_calculation IS NULL OR "
    "time_calculation < $2::timestamp) RETURNING 1"};
const storage::Statement kRequestProgress{
    "writeRecalculation",
    "UPDATE RECALCULATION SET STATE = $2::integer, TIME_CALCULATION = $3::timestamp WHERE ID = $1::integer"};
const storage::Statement kRequestProgressRead{"read_request_progress",
                                              "SELECT time_calculation FROM recalculation WHERE id = $1::integer"};
// IS NOT DISTINCT FROM lets a null $3 match a null time_calculation, which plain = never does.
// Without it a request that has no progress yet could never be finished.
const storage::Statement kRequestFinish{
    "finish_request", "UPDATE recalculation SET state = 3, time_calculation = $2::timestamp WHERE id = $1::integer AND "
                      "time_calculation IS NOT DISTINCT FROM $3::timestamp RETURNING 1"};
const storage::Statement kInstances{"readCalculation", "SELECT id, last_calculated FROM VSK_CALCULATION"};
const storage::Statement kInstanceSettings{"readVskCalculation",
                                           "SELECT settings FROM VSK_CALCULATION WHERE ID = $1::integer"};
const storage::Statement kInstanceInsert{
    "writeCalculation", "INSERT INTO VSK_CALCULATION (ID, IP, LAG) VALUES ($1::integer, $2::text, $3::integer)"};
// $2 must be laid out as 'yyyy-mm-dd hh24:mi:ss' for TO_TIMESTAMP. The parameters come in a
// different order from updateCalculation's arguments.
const storage::Statement kInstanceProgress{
    "updateCalculation",
    "UPDATE VSK_CALCULATION SET SYNC_TIME = TO_TIMESTAMP($2::text, 'yyyy-mm-dd hh24:mi:ss'), LAG = $3::integer, "
    "LAST_CALCULATED = $4::integer WHERE ID = $1::integer"};
const storage::Statement kInstanceAddress{"updateCalculation_ip",
                                          "UPDATE VSK_CALCULATION SET IP = $2::text WHERE ID = $1::integer"};
const storage::Statement kInstanceVersion{"writeVersion",
                                          "UPDATE VSK_CALCULATION SET VERSION = $2::text WHERE ID = $1::integer"};
const storage::Statement kInstanceLastCalculated{"read_progress",
                                                 "SELECT LAST_CALCULATED FROM VSK_CALCULATION WHERE ID = $1::integer"};
const storage::Statement kRunningRequests{"read_running_requests", "SELECT id FROM recalculation WHERE state = 2"};
const storage::Statement kRunningRequestCount{"any_request_running",
                                              "SELECT count(*) FROM recalculation WHERE state = 2"};
// Counts matching rows: 0 when the id is absent, its source is null or 0, either bound is null, or
// time_start is not before time_stop. request_runnable accepts exactly 1.
const storage::Statement kRunnableRequest{
    "request_runnable",
    "SELECT count(*) FROM recalculation WHERE id = $1::integer AND source IS NOT NULL AND source <> 0 AND "
    "time_start IS NOT NULL AND time_stop IS NOT NULL AND time_start < time_stop"};
const storage::Statement kRequestUnrun{"finish_request_unrun",
                                       "UPDATE recalculation SET state = 3 WHERE id = $1::integer"};
// Only a request still in state 2 goes back to 1. The returned 1 is how return_request tells that
// the update took place.
const storage::Statement kRequestReturned{
    "return_request", "UPDATE recalculation SET state = 1 WHERE id = $1::integer AND state = 2 RETURNING 1"};
// Advisory-lock class 7301 of recalculation requests; the object is the
// request id.
const storage::Statement kRequestLock{"try_lock_request", "SELECT pg_try_advisory_lock(7301, $1::integer)::int"};
// The session-level lock is released only by the session that holds it. unlock_request discards
// the 0 or 1 this returns.
const storage::Statement kRequestUnlock{"unlock_request", "SELECT pg_advisory_unlock(7301, $1::integer)::int"};

}  // namespace

// Fills the out-parameters from the single oldest waiting request. The id and source are parsed by
// read_number, and the three times are kept as the text the database returns.
void WorkPostgreSQL::readRecalculation(int& id, long& source, std::string& time_start, std::string& time_stop,
                                       std::string& time_calculation) {
    for (const auto& row : statements().read(kWaitingRequest)) {
        read_number(row["id"], id);
        read_number(row["source"], source);
        time_start = read_text(row["time_start"]);
        time_stop = read_text(row["time_stop"]);
        time_calculation = read_text(row["time_calculation"]);
    }
}

// With no row for the id, state and control are left as the caller set them.
void WorkPostgreSQL::getStateRecalculation(int id, int& state, int& control) {
    for (const auto& row : statements().read(kRequestState, {integer(id)})) {
        read_number(row["control"], control);
        read_number(row["state"], state);
    }
}

// The receipt travels as text and is cast to a timestamp in SQL. Its text must therefore be a form
// PostgreSQL accepts as a timestamp, or the statement fails.
bool WorkPostgreSQL::claim_recalculation(int id, std::string first_receipt) {
    return !statements().query(kRequestClaim, {integer(id), text(first_receipt)}).empty();
}

void WorkPostgreSQL::writeRecalculation(int id, int state, std::string time_calculation) {
    statements().execute(kRequestProgress, {integer(id), integer(state), text(time_calculation)});
}

// ids is appended to, not cleared. Zeros are skipped when taking the minimum: last_calculated
// values 0, 120 and 95 give smallest 95, while all zeros give 0.
void WorkPostgreSQL::readCalculation(std::vector<int>& ids, int& smallest) {
    smallest = 0;
    for (const auto& row : statements().read(kInstances)) {
        ids.push_back(storage::number_or_zero<int>(row["id"]));
        const int last = storage::number_or_zero<int>(row["last_calculated"]);
        if (last != 0 && (smallest == 0 || last < smallest)) smallest = last;
    }
}

void WorkPostgreSQL::readVskCalculation(int id, std::string& settings) {
    // With no row, settings keeps the caller's value. The loop runs at most once per matching row.
    for (const auto& row : statements().read(kInstanceSettings, {integer(id)})) settings = read_text(row["settings"]);
}

void WorkPostgreSQL::writeCalculation(int id, std::string ip, int lag) {
    statements().execute(kInstanceInsert, {integer(id), text(ip), integer(lag)});
}

void WorkPostgreSQL::updateCalculation(int id, int lag, int last_calculated, std::string sync_time) {
    statements().execute(kInstanceProgress, {integer(id), text(sync_time), integer(lag), integer(last_calculated)});
}

void WorkPostgreSQL::updateCalculation(int id, std::string ip) {
    statements().execute(kInstanceAddress, {integer(id), text(ip)});
}

void WorkPostgreSQL::writeVersion(int id, std::string version) {
    statements().execute(kInstanceVersion, {integer(id), text(version)});
}

// Stays empty when no request has this id.
std::string WorkPostgreSQL::read_request_progress(int id) {
    std::string progress;
    for (const auto& row : statements().read(kRequestProgressRead, {integer(id)}))
        progress = read_text(row["time_calculation"]);
    return progress;
}

// Succeeds only if the request's time_calculation still equals expected. This guards against
// another writer having moved the progress since it was read.
bool WorkPostgreSQL::finish_request(int id, const std::string& last_receipt, const std::string& expected) {
    return !statements()
                .query(kRequestFinish, {integer(id), text(last_receipt), storage::text_or_null(expected)})
                .empty();
}

int32_t WorkPostgreSQL::read_progress(int id) {
    return storage::read_int(statements(), kInstanceLastCalculated, {integer(id)});
}

std::vector<int> WorkPostgreSQL::read_running_requests() {
    std::vector<int> ids;
    for (const auto& row : statements().read(kRunningRequests)) ids.push_back(storage::number_or_zero<int>(row["id"]));
    return ids;
}

// count(*) always returns one row, so no running request reads as 0 and gives false.
bool WorkPostgreSQL::any_request_running() { return storage::read_int(statements(), kRunningRequestCount) != 0; }

bool WorkPostgreSQL::request_runnable(int id) {
    return storage::read_int(statements(), kRunnableRequest, {integer(id)}) == 1;
}

void WorkPostgreSQL::finish_request_unrun(int id) { statements().execute(kRequestUnrun, {integer(id)}); }

bool WorkPostgreSQL::return_request(int id) {
    return storage::last_int(statements().query(kRequestReturned, {integer(id)})) == 1;
}

// pg_try_advisory_lock returns at once instead of waiting. Its boolean is cast to int, so 1 means
// this session now holds the lock for the id.
bool WorkPostgreSQL::try_lock_request(int id) {
    return storage::last_int(statements().query(kRequestLock, {integer(id)})) == 1;
}

void WorkPostgreSQL::unlock_request(int id) { statements().query(kRequestUnlock, {integer(id)}); }
