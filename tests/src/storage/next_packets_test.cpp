// The next packets of an instance's share, read in one statement: the share
// applied in the database as SourceShare applies it, the missing ids among
// those looked at, the source owners, and the packets of one source.
#include <string>
#include <vector>

#include "src/storage/storage_fixture.h"
#include "support/wait_until.h"

namespace {

class NextPacketsTest : public StorageTest {
protected:
    // Packets with the given ids and sources.
    static void packets(const std::vector<std::pair<int, std::string>>& rows) {
        std::string values;
        for (const auto& [id, source] : rows)
            values += (values.empty() ? "(" : ", (") + std::to_string(id) + ", " + source + ", 9, 0, LOCALTIMESTAMP)";
        db_->exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date) VALUES " + values);
    }
    static std::vector<int> ids(const std::vector<param_info>& packets) {
        std::vector<int> ids;
        for (const param_info& p : packets) ids.push_back(p.id);
        return ids;
    }
};

// The share the statement applies selects what SourceShare::includes
// selects, a NULL source as source 0.
TEST_F(NextPacketsTest, TheShareSelectsWhatItIncludes) {
    const std::vector<int64_t> sources{0, 1, 2, 3, 4, 7, 12, 15, -2, -7, 123456789012};
    std::vector<std::pair<int, std::string>> rows;
    for (size_t i = 0; i < sources.size(); ++i) rows.emplace_back(static_cast<int>(i) + 1, std::to_string(sources[i]));
    rows.emplace_back(static_cast<int>(sources.size()) + 1, "NULL");
    packets(rows);
    const SourceShare shares[] = {
        SourceShare::all(),
        SourceShare{false, {12, 15, 123456789012}, 0, 0},
        SourceShare{false, {}, 3, 1},
        SourceShare{false, {}, 3, -1},
        SourceShare{false, {}, 3, 3},
        SourceShare{false, {}, 1, 0},
        SourceShare{false, {7}, 2, 0},
        SourceShare::only(0),
        SourceShare{},
    };
    for (const SourceShare& share : shares) {
        SCOPED_TRACE(share.text());
        std::vector<int> expected;
        for (size_t i = 0; i < sources.size(); ++i)
            if (share.includes(sources[i])) expected.push_back(static_cast<int>(i) + 1);
        if (share.includes(0)) expected.push_back(static_cast<int>(sources.size()) + 1);
        NextPacketsAsk ask;
        ask.share = share;
        const NextPackets next = storage_->read_next_packets(ask);
        EXPECT_EQ(ids(next.packets), expected);
        EXPECT_EQ(next.highest, static_cast<int>(sources.size()) + 1);
        EXPECT_EQ(next.scanned_to, next.highest);
        EXPECT_TRUE(next.missing.empty());
    }
}

TEST_F(NextPacketsTest, MissingIdsHoldThePacketsAfterThemBack) {
    packets({{3, "7"}, {4, "8"}, {5, "7"}, {8, "7"}, {9, "8"}, {12, "7"}});
    struct Case {
        const char* what;
        int32_t passed;
        int32_t settled;
        int32_t scan;
        int32_t limit;
        std::vector<int> packets;
        int32_t scanned_to;
        std::vector<MissingIds> missing;
    };
    const Case cases[] = {
        {"the first ids missing", 0, 0, 2000, 100, {}, 12, {{1, 2}, {6, 7}, {10, 11}}},
        {"missing ids settled up to 5", 0, 5, 2000, 100, {3, 5}, 12, {{6, 7}, {10, 11}}},
        {"settled in the middle of a run", 2, 6, 2000, 100, {3, 5}, 12, {{7, 7}, {10, 11}}},
        {"after the progress", 5, 5, 2000, 100, {}, 12, {{6, 7}, {10, 11}}},
        {"settled up to 9", 5, 9, 2000, 100, {8}, 12, {{10, 11}}},
        {"every one settled", 0, 12, 2000, 100, {3, 5, 8, 12}, 12, {}},
        {"two ids looked at", 0, 12, 2, 100, {3}, 4, {}},
        {"one packet handed out", 0, 12, 2000, 1, {3}, 12, {}},
        {"nothing after the highest", 12, 12, 2000, 100, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextPacketsAsk ask;
        ask.passed = c.passed;
        ask.settled = c.settled;
        ask.share = SourceShare::only(7);
        ask.scan = c.scan;
        ask.limit = c.limit;
        const NextPackets next = storage_->read_next_packets(ask);
        EXPECT_EQ(ids(next.packets), c.packets);
        EXPECT_EQ(next.highest, 12);
        EXPECT_EQ(next.scanned_to, c.scanned_to);
        EXPECT_EQ(next.missing, c.missing);
    }
}

// The transactions open when the packets were read: while an id is
// missing, a writer open then keeps the oldest open transaction below the
// id taken at that moment, until it has ended (the transactions of other
// tests on the server end soon too).
TEST_F(NextPacketsTest, OpenWritersShowInTheSnapshot) {
    packets({{1, "7"}, {3, "7"}});
    const NextPackets quiet = storage_->read_next_packets(NextPacketsAsk{});
    EXPECT_GT(quiet.open_writers_below, 0);
    EXPECT_LE(quiet.oldest_open, quiet.open_writers_below);

    pqxx::connection writer_connection(db_->connection_text());
    pqxx::work writer(writer_connection);
    writer.exec("INSERT INTO param_info (id, source, receipt_date) VALUES (2, 7, LOCALTIMESTAMP)");
    const NextPackets busy = storage_->read_next_packets(NextPacketsAsk{});
    EXPECT_LT(busy.oldest_open, busy.open_writers_below);
    EXPECT_EQ(busy.missing, (std::vector<MissingIds>{{2, 2}}));
    writer.commit();
    EXPECT_TRUE(wait_until(std::chrono::minutes(5), [&] {
        return storage_->read_next_packets(NextPacketsAsk{}).oldest_open >= busy.open_writers_below;
    }));
    const NextPackets filled = storage_->read_next_packets(NextPacketsAsk{});
    EXPECT_TRUE(filled.missing.empty());
    EXPECT_EQ(filled.open_writers_below, 0);  // no id taken without a missing one
}

// With the source owners: a source held by another instance or given up
// is left out, and an own source only after the point it was taken from.
TEST_F(NextPacketsTest, SourceOwnersKeepPacketsFromTheInstance) {
    packets({{1, "7"}, {2, "8"}, {3, "9"}, {4, "10"}, {5, "7"}, {6, "8"}, {7, "9"}, {8, "10"}, {9, "11"}});
    db_->exec("INSERT INTO source_owner VALUES (7, 1, 0, 0), (8, 2, 0, 0), (9, NULL, 4, 4), (10, 1, 6, 6)");
    NextPacketsAsk ask;
    ask.share = SourceShare::all();
    ask.owner = 1;
    const NextPackets next = storage_->read_next_packets(ask);
    EXPECT_EQ(ids(next.packets), (std::vector<int>{1, 5, 8, 9}));
    EXPECT_TRUE(next.given_up_source);
    ask.share = SourceShare{false, {7, 8, 10}, 0, 0};
    EXPECT_FALSE(storage_->read_next_packets(ask).given_up_source);
    ask.owner.reset();
    EXPECT_EQ(ids(storage_->read_next_packets(ask).packets), (std::vector<int>{1, 2, 4, 5, 6, 8}));
}

TEST_F(NextPacketsTest, PacketsOfOneSourceBetweenTwoIds) {
    packets({{1, "7"}, {2, "8"}, {3, "7"}, {4, "7"}, {5, "NULL"}, {6, "7"}, {7, "0"}});
    EXPECT_EQ(ids(storage_->read_source_packets(7, 1, 6, 100)), (std::vector<int>{3, 4, 6}));
    EXPECT_EQ(ids(storage_->read_source_packets(7, 1, 5, 1)), (std::vector<int>{3}));
    EXPECT_EQ(ids(storage_->read_source_packets(0, 0, 7, 100)), (std::vector<int>{5, 7}));
    const std::vector<param_info> one = storage_->read_source_packets(8, 0, 2, 100);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].source, 8);
    EXPECT_EQ(one[0].type_mod, 9);
}

// The highest processed packet of a share: the packets other instances
// processed after the share's own do not count; every source: as the
// highest processed packet of all.
TEST_F(NextPacketsTest, HighestProcessedPacketOfAShare) {
    packets({{1, "7"}, {2, "8"}, {3, "7"}, {4, "8"}, {5, "8"}});
    db_->exec("INSERT INTO math_history (param_info_id) VALUES (1), (2), (4), (5), (9)");
    struct Case {
        const char* what;
        SourceShare share;
        int32_t highest;
    };
    const Case cases[] = {
        {"every source", SourceShare::all(), 9},
        {"source 7", SourceShare::only(7), 1},
        {"source 8", SourceShare::only(8), 5},
        {"odd sources", SourceShare{false, {}, 2, 1}, 1},
        {"a source without packets", SourceShare::only(6), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(storage_->read_highest_processed_packet_of_share(c.share), c.highest);
    }
    EXPECT_EQ(storage_->read_highest_processed_packet_id(), 9);
}

}  // namespace
