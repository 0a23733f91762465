// Service-instance rows and recalculation requests.
#include "src/storage/storage_fixture.h"

namespace {

// Checks the rows that service instances keep in recalculation and vsk_calculation.
// readRecalculation takes the oldest runnable request by created_at. claim_recalculation moves a
// waiting request to state 2 only for packets later than its progress. writeRecalculation and
// getStateRecalculation write and read state and progress. The vsk_calculation calls register an
// instance, record each pass and its version, and report the smallest processed packet.
class InstanceRowsTest : public StorageTest {};

TEST_F(InstanceRowsTest, OldestRunnableRequestIsTaken) {
    int id = -1;
    long source = -1;
    std::string start = "keep", stop = "keep", progress = "keep";
    // With no rows at all, every output keeps the caller's value.
    storage_->readRecalculation(id, source, start, stop, progress);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(start, "keep");

    db_->exec("INSERT INTO recalculation (id, source, time_start, time_stop, time_calculation, state, "
              "control, created_at) VALUES "
              "(1, 7, '2026-03-01 00:00:00', '2026-03-02 00:00:00', NULL, 1, 2, '2026-03-03 00:00:00'),"
              "(2, 8, '2026-03-01 00:00:00', NULL, NULL, 2, 1, '2026-03-03 00:00:01'),"
              "(3, NULL, '2026-03-04 00:00:00', '2026-03-05 00:00:00', '2026-03-04 12:00:00', 1, 1, "
              "'2026-03-03 00:00:03'),"
              "(4, 9, NULL, NULL, NULL, 1, 1, '2026-03-03 00:00:02')");
    id = 0;
    source = 0;
    start = stop = progress = "";
    // Row 4 wins over row 3 because its created_at is earlier. Rows 1 and 2 are skipped: one has
    // control 2, the other state 2.
    storage_->readRecalculation(id, source, start, stop, progress);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(source, 9);
    EXPECT_EQ(start, "");

    db_->exec("UPDATE recalculation SET state = 3 WHERE id = 4");
    source = 0;
    // With row 4 set to state 3, row 3 is the only runnable one left. Its NULL source leaves the
    // caller's 0, and its three times come back as text.
    storage_->readRecalculation(id, source, start, stop, progress);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(source, 0);
    EXPECT_EQ(start, "2026-03-04 00:00:00");
    EXPECT_EQ(stop, "2026-03-05 00:00:00");
    EXPECT_EQ(progress, "2026-03-04 12:00:00");
}

TEST_F(InstanceRowsTest, RequestStateAndProgress) {
    db_->exec("INSERT INTO recalculation (id, state, control) VALUES (1, 1, 2)");
    // This sets state and time_calculation but leaves control at 2, as the read below shows.
    storage_->writeRecalculation(1, 2, "2026-03-05 07:04:09.5");
    int state = 0, control = 0;
    storage_->getStateRecalculation(1, state, control);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(control, 2);
    EXPECT_EQ(value("SELECT time_calculation FROM recalculation"), "2026-03-05 07:04:09.5");
    state = control = 0;
    // There is no request 2, so both outputs keep their zeros.
    storage_->getStateRecalculation(2, state, control);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(control, 0);
}

TEST_F(InstanceRowsTest, WaitingRequestIsTakenForPacketsAfterItsProgress) {
    const struct {
        const char* row;  // state, control, progress; nullptr: no row
        bool taken;
    } cases[] = {
        {"1, 1, NULL", true},
        {"1, 1, '2026-03-05 07:04:08.5'", true},
        {"1, 2, NULL", true},  // a pause takes effect after the worker's first packet
        {"1, 1, '2026-03-05 07:04:09'", false},
        {"1, 1, '2026-03-05 07:04:10'", false},
        {"2, 1, NULL", false},
        {"3, 1, NULL", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row ? c.row : "no row");
        db_->exec("DELETE FROM recalculation");
        if (c.row)
            db_->exec(std::string("INSERT INTO recalculation (id, state, control, time_calculation) VALUES (1, ") +
                      c.row + ")");
        // The row is joined as state|control|progress, so state is the first character.
        const std::string before = value("SELECT concat_ws('|', state, control, time_calculation) FROM recalculation");
        EXPECT_EQ(storage_->claim_recalculation(1, "2026-03-05 07:04:09"), c.taken);
        std::string after = before;
        // A claim only turns state 1 into 2. Control and progress stay, so replacing that first
        // character gives the expected row.
        if (c.taken) after.replace(0, 1, "2");  // the progress stays as it was
        EXPECT_EQ(value("SELECT concat_ws('|', state, control, time_calculation) FROM recalculation"), after);
    }
}

TEST_F(InstanceRowsTest, InstancesAndTheSmallestProcessedPacket) {
    std::vector<int> ids{99};
    int smallest = -1;
    // With an empty table the smallest packet is 0.
    storage_->readCalculation(ids, smallest);
    EXPECT_EQ(smallest, 0);
    db_->exec("INSERT INTO vsk_calculation (id, last_calculated) VALUES (1, 0), (2, NULL), "
              "(3, 1500), (4, 1200)");
    storage_->readCalculation(ids, smallest);
    // Ids are appended after the caller's 99 in no fixed order, hence the sort.
    std::sort(ids.begin() + 1, ids.end());
    EXPECT_EQ(ids, (std::vector<int>{99, 1, 2, 3, 4}));
    // The zero and the NULL are passed over, so 1200 is the smallest of 1500 and 1200.
    EXPECT_EQ(smallest, 1200);
}

TEST_F(InstanceRowsTest, RegistrationPassRecordAndVersion) {
    storage_->writeCalculation(3, "10.0.0.7", 0);
    // The unpadded time text is stored as a timestamp, so it reads back zero-padded.
    storage_->updateCalculation(3, 12, 5000, "2026-3-5 7:4:9");
    storage_->writeVersion(3, R"({"version":"130b","coder":"it's"})");
    EXPECT_EQ(value("SELECT concat_ws('|', ip, lag, last_calculated, sync_time, version) FROM "
                    "vsk_calculation"),
              R"(10.0.0.7|12|5000|2026-03-05 07:04:09|{"version":"130b","coder":"it's"})");
    storage_->updateCalculation(3, "10.0.0.8");
    EXPECT_EQ(value("SELECT ip FROM vsk_calculation"), "10.0.0.8");

    std::string settings = "keep";
    // Instance 4 has no row, so settings keeps "keep". Instance 3's NULL settings reads as "".
    storage_->readVskCalculation(4, settings);
    EXPECT_EQ(settings, "keep");
    storage_->readVskCalculation(3, settings);
    EXPECT_EQ(settings, "");
    db_->exec("UPDATE vsk_calculation SET settings = '{\"log\":true}'");
    storage_->readVskCalculation(3, settings);
    EXPECT_EQ(settings, "{\"log\":true}");
}

}  // namespace
