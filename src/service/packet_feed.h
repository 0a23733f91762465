// The packets of this instance, in the order the main loop processes them:
// first those of the sources it is catching up on (taken from another
// instance that had dealt with them only up to a point below this
// instance's progress), each source's in id order; then the packets of its
// share after the last id it passed, in id order. Each comes from one
// statement that reads a batch (storage/packet_store.h), so the packets of
// other instances and the missing ids cost nothing.
//
// A missing id below the highest one is not passed until it appears, until
// every writer that was open when it was first seen has ended (a packet of
// a writer that committed after one with a higher id is so processed in its
// place), or until the wait the settings give is over; the log then says
// that it was passed as missing. The packets after it wait with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "storage/instance_store.h"
#include "storage/packet_store.h"
#include "types/types.h"

class DataBase;
class PrintLog;

// A packet to process, and the progress its unit of work records.
struct FedPacket {
    param_info header;
    // The source it is caught up on; none for a packet of the progress.
    std::optional<int64_t> catch_up_source;
    // What its unit records once it is stored: the last id passed (the ids
    // after the packet up to the next one of the share included), or how
    // far the catch-up of its source has got.
    int32_t records = 0;
};

class PacketFeed {
public:
    // What a look for packets found when it handed out none.
    enum class Found {
        packets,     // packets to process
        more,        // ids passed, and more to look at at once
        missing_id,  // a missing id holds the rest back
        caught_up,   // every id up to the highest one (or to the stop id) passed
    };

    PacketFeed(DataBase& db, PrintLog& log, int32_t passed) : db_(db), log_(log), passed_(passed), settled_(passed) {}

    // The packets of which share to read, and of which instance's sources;
    // none: the share alone, without the source owners.
    void set_share(SourceShare share, std::optional<int32_t> owner) {
        share_ = std::move(share);
        owner_ = owner;
    }
    // Packets stay below the stop id; 0: none.
    void set_stop_id(int32_t stop_id) { stop_id_ = stop_id; }
    // How long a missing id is waited for, in real time.
    void set_missing_id_wait(std::chrono::duration<double, std::milli> wait) { missing_id_wait_ = wait; }

    // The next packet to process; reads when none is at hand, in one
    // statement at most. What it found when it has none.
    const FedPacket* next();
    Found found() const { return found_; }
    // The packet handed out last is stored with its progress.
    void done();
    // Everything read is dropped; the ids after `passed` are read again and
    // the sources are caught up on from where their owners say.
    void restart(int32_t passed, const std::vector<SourceOwner>& catching_up);

    // The last id passed; every packet of the share up to it is dealt with.
    int32_t passed() const { return passed_; }
    // The id of the packet to process next, or the one after the last passed.
    int32_t current_id() const;
    // The highest packet id at the last reading.
    int32_t highest() const { return highest_; }
    // The last reading saw a given-up source of the share waiting to be taken.
    bool given_up_source() const { return given_up_source_; }

private:
    // A source taken with packets to catch up on.
    struct CatchUp {
        int64_t source = 0;
        int32_t passed_to = 0;
        int32_t catch_up_to = 0;
    };
    // Missing ids seen up to `up_to` while writers up to `open_writers_below`
    // (not included) might still have been open.
    struct Settling {
        int32_t up_to = 0;
        int64_t open_writers_below = 0;
        std::chrono::steady_clock::time_point seen;
    };

    void read_catch_up();
    // The catch-up of the first source is over: logged and dropped.
    void end_catch_up();
    void read_next();
    // Whether the missing ids seen may be passed now; logs them when so.
    void settle(const std::vector<MissingIds>& missing, const NextPackets& next);

    DataBase& db_;
    PrintLog& log_;
    SourceShare share_ = SourceShare::all();
    std::optional<int32_t> owner_;
    int32_t stop_id_ = 0;
    std::chrono::duration<double, std::milli> missing_id_wait_{10000};

    int32_t passed_;
    int32_t settled_;  // missing ids up to this one are passed over
    std::optional<Settling> settling_;
    int32_t highest_ = 0;
    bool given_up_source_ = false;
    std::deque<CatchUp> catch_ups_;
    std::deque<FedPacket> packets_;
    Found found_ = Found::more;
};
