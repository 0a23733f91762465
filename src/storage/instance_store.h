// The service instances' rows (VSK_CALCULATION), the owners of the sources
// (SOURCE_OWNER) and the queue of recalculation requests with the advisory
// locks of their workers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "types/source_share.h"

// A row of SOURCE_OWNER.
struct SourceOwner {
    int64_t source = 0;
    std::optional<int32_t> instance_id;  // none: given up, waiting to be taken
    int32_t passed_to = 0;               // the source's packets up to this id are dealt with
    int32_t catch_up_to = 0;             // the owner catches up on its packets up to this id
    bool operator==(const SourceOwner&) const = default;
};

// What an instance's share did to the source owners.
struct SharedSources {
    std::vector<SourceOwner> given_up;  // sources the instance gave up, as they are now
    std::vector<SourceOwner> taken;     // given-up sources of the share it took, as they are now
    // Sources of the share another instance holds: the instance leaves
    // them alone until they are given up.
    std::vector<SourceOwner> held;
    // Sources it held before that it is still to catch up on.
    std::vector<SourceOwner> catching_up;
};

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

    // Makes the source owners follow the instance's share, in one
    // statement, the instance having passed every id up to `passed` (its
    // own packets among them dealt with): it gives up the sources it holds
    // outside the share, dealt with up to `passed` (or, when it was still
    // catching up on one, up to where it got); it takes the given-up
    // sources of the share, catching up on their packets from where they
    // were dealt with up to `passed`; and it takes the sources of the share
    // that have no owner yet (the plant's modules and the listed sources)
    // from `passed` on.
    virtual SharedSources apply_share(int id, const SourceShare& share, int32_t passed) = 0;
    // The instance, catching up on a source it holds, has dealt with its
    // packets up to `passed_to`.
    virtual void record_source_progress(int id, int64_t source, int32_t passed_to) = 0;
    // How far the instance has dealt with a source it holds; 0 when it
    // does not hold it.
    virtual int32_t read_source_progress(int id, int64_t source) = 0;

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
