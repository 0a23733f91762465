// Readers of packets, raw rows and stored value histories.
#include "src/storage/storage_fixture.h"

namespace {

class PacketReadersTest : public StorageTest {};

// Row 5 fills every column, with a source beyond 32 bits; row 6 leaves the nullable ones NULL, and
// the positional insert relies on the table's column order.
TEST_F(PacketReadersTest, OnePacketByIdWithNullRules) {
    db_->exec("INSERT INTO param_info VALUES "
              "(5, 123456789012, 6, 2, '2026-03-05 07:04:09.123456', '[1]', '[2]', '0x10', 1),"
              "(6, 7, NULL, NULL, '2026-03-05 07:04:10', NULL, NULL, NULL, NULL)");
    param_info a;
    storage_->readParamInfo(5, a);
    EXPECT_EQ(a.id, 5);
    EXPECT_EQ(a.source, 123456789012);
    EXPECT_EQ(a.type_mod, 6);
    EXPECT_EQ(a.type_param, 2);
    // The microseconds come back as stored.
    EXPECT_EQ(a.receipt_date, "2026-03-05 07:04:09.123456");
    EXPECT_EQ(a.tu_error, "[1]");
    EXPECT_EQ(a.param_settings, "[2]");
    EXPECT_EQ(a.module_config, "0x10");
    EXPECT_EQ(a.kind, 1);

    param_info b;
    storage_->readParamInfo(6, b);
    EXPECT_EQ(b.id, 6);
    // NULL numbers read as 0 and NULL texts as empty.
    EXPECT_EQ(b.type_mod, 0);
    EXPECT_EQ(b.kind, 0);
    EXPECT_EQ(b.tu_error, "");

    param_info missing;
    // With no row for id 7, the fields read as zero and empty.
    storage_->readParamInfo(7, missing);
    EXPECT_EQ(missing.id, 0);
    EXPECT_EQ(missing.source, 0);
    EXPECT_EQ(missing.receipt_date, "");
}

TEST_F(PacketReadersTest, ReadingLineGoesToTheFileOnlyWhenFileLoggingIsOn) {
    param_info packet;
    storage_->readParamInfo(9, packet);
    EXPECT_EQ(logged(), "reading data: ID = 9\n");
    // logged() still shows only the first read's line, so the second read, with file printing off,
    // wrote nothing there.
    log_->setPrintFile(false);
    storage_->readParamInfo(9, packet);
    // File printing is restored for the tests after this one.
    log_->setPrintFile(true);
    EXPECT_EQ(logged(), "reading data: ID = 9\n");
}

TEST_F(PacketReadersTest, MeasurementPacketsStrictlyInsideTheRangeInReceiptOrder) {
    db_->exec("INSERT INTO param_info (id, source, type_param, receipt_date) VALUES "
              "(1, 7, 2, '2026-03-05 10:00:00'),"  // on the lower bound
              "(2, 7, 2, '2026-03-05 12:00:00'),"
              "(3, 7, 0, '2026-03-05 11:00:00'),"  // telemetry
              "(4, 8, 3, '2026-03-05 10:30:00'),"
              "(5, 7, 1, '2026-03-05 10:00:01'),"
              "(6, 7, 2, '2026-03-05 13:00:00')");  // on the upper bound
    struct Case {
        long source;
        std::vector<int> ids;
    } cases[] = {{7, {5, 2}}, {0, {5, 4, 2}}, {9, {}}};
    for (const Case& c : cases) {
        std::vector<param_info> list;
        storage_->readParamInfo(c.source, "2026-03-05 10:00:00", "2026-03-05 13:00:00", list);
        std::vector<int> ids;
        for (const param_info& p : list) ids.push_back(p.id);
        EXPECT_EQ(ids, c.ids) << "source " << c.source;
    }
    // The list already holds an entry: this reader appends after it rather than emptying it, and
    // the server accepts the unpadded timestamps.
    std::vector<param_info> list(1);
    storage_->readParamInfo(8, "2026-3-5 10:0:0", "2026-3-5 11:0:0", list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].source, 8);
    EXPECT_EQ(list[1].type_param, 3);
    EXPECT_EQ(list[1].receipt_date, "2026-03-05 10:30:00");
}

// Only the two rows of packet 5 are read; their order is not fixed, so each is picked by its
// param_type_id.
TEST_F(PacketReadersTest, RawRowsOfAPacket) {
    db_->exec("INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings) "
              "VALUES (5, 2, 6, 'x', '\\x0a0BfF', '[{\"name_param\":\"fd\",\"value\":2000}]'),"
              "(5, NULL, NULL, NULL, NULL, NULL), (6, 1, 1, 'y', '\\x00', NULL)");
    std::vector<raw> list;
    storage_->readRaw(5, list);
    ASSERT_EQ(list.size(), 2u);
    const raw& a = list[0].param_type_id == 2 ? list[0] : list[1];
    const raw& b = list[0].param_type_id == 2 ? list[1] : list[0];
    EXPECT_EQ(a.c_type, 6);
    EXPECT_EQ(a.sub_channel, "x");
    // bytea comes back in hex form with a \x prefix and lowercase digits.
    EXPECT_EQ(a.data, "\\x0a0bff");
    EXPECT_EQ(a.settings, "[{\"name_param\":\"fd\",\"value\":2000}]");
    // The reader leaves samples empty.
    EXPECT_TRUE(a.samples.empty());
    EXPECT_EQ(b.param_type_id, 0);
    EXPECT_EQ(b.data, "");
}

class HistoryReadersTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The partition for visualization 17 must exist before its rows can be inserted.
        db_->exec("SELECT create_result_partition(17)");
        // Ids beyond 32 bits: the sequence of a long-running installation.
        db_->exec("INSERT INTO result_base (id, param_info_id, receipt_date, value, visualization_id, "
                  "status_calc) VALUES "
                  "(5000000001, 11, '2026-03-05 10:00:00', 5, 17, 0),"
                  "(5000000002, 12, '2026-03-05 11:00:00', NULL, 17, 0),"
                  "(5000000003, 13, '2026-03-05 12:00:00', 7, 17, 0)");
    }
    // Lists that already hold an entry each: every reader empties them.
    std::vector<std::string> dates{"old"};
    std::vector<long> ids{1};
    std::vector<int> packets{1};
    std::vector<int> visualizations{1};
    std::vector<double> values{1.0};
    // Condition text appended to each reader's query: visualization 17's rows, newest first.
    const std::string by_time = " WHERE VISUALIZATION_ID = 17 ORDER BY RECEIPT_DATE DESC";
};

TEST_F(HistoryReadersTest, AllRowsWithZeroForNullValues) {
    storage_->getArrayResult(by_time, "VALUE", dates, ids, values);
    EXPECT_EQ(ids, (std::vector<long>{5000000003, 5000000002, 5000000001}));
    EXPECT_EQ(dates, (std::vector<std::string>{"2026-03-05 12:00:00", "2026-03-05 11:00:00", "2026-03-05 10:00:00"}));
    // The NULL value of packet 12 reads as 0 and its row is kept, so the lists stay three long and
    // aligned.
    EXPECT_EQ(values, (std::vector<double>{7, 0, 5}));

    // Each list is refilled from scratch: the earlier results and the fixture's leftover entries
    // are gone.
    storage_->readResult(by_time, visualizations, packets, dates, ids, values);
    EXPECT_EQ(visualizations, (std::vector<int>{17, 17, 17}));
    EXPECT_EQ(packets, (std::vector<int>{13, 12, 11}));
    EXPECT_EQ(ids, (std::vector<long>{5000000003, 5000000002, 5000000001}));
    EXPECT_EQ(values, (std::vector<double>{7, 0, 5}));
    EXPECT_EQ(dates.size(), 3u);

    storage_->getArrayResultFRM(by_time, packets, values);
    EXPECT_EQ(packets, (std::vector<int>{13, 12, 11}));
    EXPECT_EQ(values, (std::vector<double>{7, 0, 5}));
}

TEST_F(HistoryReadersTest, NullValuesAreLeftOutOfEveryListTogether) {
    storage_->getArrayResultId(by_time, "VALUE", packets, dates, ids, values);
    // Packet 12's NULL value removes its row from all four lists at once, so equal indexes still
    // belong to one row.
    EXPECT_EQ(packets, (std::vector<int>{13, 11}));
    EXPECT_EQ(dates, (std::vector<std::string>{"2026-03-05 12:00:00", "2026-03-05 10:00:00"}));
    EXPECT_EQ(ids, (std::vector<long>{5000000003, 5000000001}));
    EXPECT_EQ(values, (std::vector<double>{7, 5}));
}

TEST_F(HistoryReadersTest, EmptyHistoryEmptiesTheListsAndBadConditionsRaise) {
    storage_->getArrayResult(" WHERE VISUALIZATION_ID = 18", "VALUE", dates, ids, values);
    // No matching rows empty the lists rather than leaving the fixture's entries.
    EXPECT_TRUE(dates.empty() && ids.empty() && values.empty());
    std::vector<double> kept{4.0};
    EXPECT_THROW(storage_->getArrayResultFRM(" WHERE nonsense", packets, kept), pqxx::sql_error);
    // The failed query left the list untouched, so it is emptied only after the query succeeds.
    EXPECT_EQ(kept, (std::vector<double>{4.0}));
}

}  // namespace
