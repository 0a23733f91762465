// The service instances' rows (VSK_CALCULATION) and the queue of
// recalculation requests with the advisory locks of their workers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class InstanceStore {
public:
    // Appends every instance id; `smallest` gets the smallest last processed
    // packet id that is not 0 (0 when there is none).
    virtual void readCalculation(std::vector<int>& ids, int& smallest) = 0;
    // The instance's settings text; unchanged when there is no row.
    virtual void readVskCalculation(int id, std::string& settings) = 0;
    virtual void writeCalculation(int id, std::string ip, int lag) = 0;
    virtual void updateCalculation(int id, int lag, int last_calculated, std::string sync_time) = 0;
    virtual void updateCalculation(int id, std::string ip) = 0;
    virtual void writeVersion(int id, std::string version) = 0;
    // The last packet id the instance's row records as passed; 0 for none.
    virtual int32_t read_progress(int id) = 0;

    // The oldest request waiting to run (state 1, control 1); nothing
    // changes when there is none.
    virtual void readRecalculation(int& id, long& source, std::string& time_start, std::string& time_stop,
                                   std::string& time_calculation) = 0;
    virtual void getStateRecalculation(int id, int& state, int& control) = 0;
    // Moves a waiting request (state 1) to running (state 2) in one
    // conditional update, for a worker whose packets begin at
    // `first_receipt`: refused when the request is not waiting or its
    // progress has already reached that packet. The progress is left as it
    // is, so a worker that dies before its first packet is done loses none.
    // Whether the request was taken.
    virtual bool claim_recalculation(int id, std::string first_receipt) = 0;
    virtual void writeRecalculation(int id, int state, std::string time_calculation) = 0;
    // The request's progress (its TIME_CALCULATION as the database prints
    // it); empty when it has none.
    virtual std::string read_request_progress(int id) = 0;
    // Finishes a request (state 3, progress `last_receipt`) only while its
    // progress is still `expected` (empty: none); whether it did.
    virtual bool finish_request(int id, const std::string& last_receipt, const std::string& expected) = 0;
    // Ids of the requests in state 2; whether there is one.
    virtual std::vector<int> read_running_requests() = 0;
    virtual bool any_request_running() = 0;
    // Whether the request has a source and a time range that is not empty.
    virtual bool request_runnable(int id) = 0;
    // Finishes a request that never ran (state 3, progress unchanged).
    virtual void finish_request_unrun(int id) = 0;
    // Returns a running request to the queue (state 2 to 1); whether it did.
    virtual bool return_request(int id) = 0;
    // The session-level advisory lock of a request's worker: taken when no
    // other session holds it; given back.
    virtual bool try_lock_request(int id) = 0;
    virtual void unlock_request(int id) = 0;

protected:
    ~InstanceStore() = default;
};
