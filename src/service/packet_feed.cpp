#include "service/packet_feed.h"

#include <algorithm>
#include <limits>

#include "func/saturated.h"
#include "log/PrintLog.h"
#include "storage/DataBase.h"

namespace {

// Packets handed out by one reading at most.
constexpr int32_t kBatch = 100;

std::string missing_text(const MissingIds& run) {
    return run.first == run.last
               ? "packet " + std::to_string(run.first) + " passed as missing\n"
               : "packets " + std::to_string(run.first) + " to " + std::to_string(run.last) + " passed as missing\n";
}

}  // namespace

const FedPacket* PacketFeed::next() {
    if (packets_.empty()) {
        if (!catch_ups_.empty())
            read_catch_up();
        else
            read_next();
    }
    if (packets_.empty()) return nullptr;
    found_ = Found::packets;
    return &packets_.front();
}

void PacketFeed::done() {
    const FedPacket packet = packets_.front();
    packets_.pop_front();
    if (!packet.catch_up_source) {
        passed_ = packet.records;
        return;
    }
    CatchUp& catch_up = catch_ups_.front();
    catch_up.passed_to = packet.records;
    if (catch_up.passed_to >= catch_up.catch_up_to) end_catch_up();
}

void PacketFeed::end_catch_up() {
    const CatchUp& catch_up = catch_ups_.front();
    log_.print("source " + std::to_string(catch_up.source) + " caught up to packet " +
               std::to_string(catch_up.catch_up_to) + "\n");
    catch_ups_.pop_front();
}

void PacketFeed::restart(int32_t passed, const std::vector<SourceOwner>& catching_up) {
    packets_.clear();
    passed_ = passed;
    settled_ = std::min(settled_, passed);
    settling_.reset();
    found_ = Found::more;
    catch_ups_.clear();
    for (const SourceOwner& owner : catching_up)
        catch_ups_.push_back(CatchUp{owner.source, owner.passed_to, owner.catch_up_to});
}

int32_t PacketFeed::current_id() const {
    if (!packets_.empty()) return packets_.front().header.id;
    return id_after(passed_);
}

void PacketFeed::read_catch_up() {
    const CatchUp catch_up = catch_ups_.front();
    std::vector<param_info> packets =
        db_.read_source_packets(catch_up.source, catch_up.passed_to, catch_up.catch_up_to, kBatch);
    found_ = Found::more;
    if (packets.empty()) {
        // Nothing (more) to catch up on: the catch-up ends here.
        db_.record_source_progress(*owner_, catch_up.source, catch_up.catch_up_to);
        end_catch_up();
        return;
    }
    // A batch that is not full holds the rest: its last packet ends the catch-up.
    const bool rest = static_cast<int32_t>(packets.size()) < kBatch;
    for (param_info& header : packets) {
        const int32_t id = header.id;
        packets_.push_back(FedPacket{std::move(header), catch_up.source, id});
    }
    if (rest) packets_.back().records = catch_up.catch_up_to;
}

void PacketFeed::read_next() {
    NextPacketsAsk ask;
    ask.passed = passed_;
    ask.settled = settled_;
    ask.share = share_;
    ask.owner = owner_;
    ask.limit = kBatch;
    const NextPackets next = db_.read_next_packets(ask);
    highest_ = next.highest;
    given_up_source_ = next.given_up_source;
    // The ids from the stop id on are left alone.
    const int32_t last = stop_id_ != 0 ? stop_id_ - 1 : std::numeric_limits<int32_t>::max();
    std::vector<MissingIds> missing;
    for (const MissingIds& run : next.missing)
        if (run.first <= last) missing.push_back(run);
    settle(missing, next);

    // Where the ids read end: before the first missing id not yet passed,
    // else at the last id looked at, and before the stop id; a full batch
    // ends at its last packet.
    int32_t end = std::max(passed_, std::min(missing.empty() ? next.scanned_to : missing.front().first - 1, last));
    if (static_cast<int32_t>(next.packets.size()) == kBatch) end = std::min(next.packets.back().id, last);
    for (const param_info& header : next.packets) {
        // The packet right after the last id passed is handed out even at
        // the stop id: the loop tests the stop id after each pass but one
        // that an error other than a data error ended.
        if (header.id > last && (!packets_.empty() || header.id != passed_ + 1)) break;
        packets_.push_back(FedPacket{header, std::nullopt, header.id});
    }
    if (!packets_.empty()) {
        packets_.back().records = std::max(packets_.back().header.id, end);
        return;
    }
    passed_ = end;
    const bool held_back = !missing.empty() && missing.front().last > settled_;
    const bool to_the_end = passed_ >= highest_ || passed_ >= last;
    found_ = held_back ? Found::missing_id : to_the_end ? Found::caught_up : Found::more;
}

void PacketFeed::settle(const std::vector<MissingIds>& missing, const NextPackets& next) {
    if (missing.empty()) {
        settling_.reset();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!settling_) settling_ = Settling{next.scanned_to, next.open_writers_below, now};
    // Every writer open when the ids were seen missing has ended, or the
    // wait is over: a writer still open then loses its packet.
    if (next.oldest_open < settling_->open_writers_below && now - settling_->seen < missing_id_wait_) return;
    for (const MissingIds& run : missing) {
        if (run.first > settling_->up_to) break;
        log_.print(missing_text(MissingIds{run.first, std::min(run.last, settling_->up_to)}));
    }
    settled_ = std::max(settled_, settling_->up_to);
    settling_.reset();
}
