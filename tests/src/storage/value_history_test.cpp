// The history a degradation forecast reads: the two ends of a value's
// stored rows, each row once, with its packet's rotor frequency; and the
// withdrawal of a stored forecast.
#include <cmath>

#include "src/storage/storage_fixture.h"

namespace {

class ValueHistoryTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db_->exec("SELECT create_result_partition(v) FROM generate_series(31, 32) AS v "
                  "WHERE NOT EXISTS (SELECT 1 FROM pg_tables WHERE tablename = 'result_' || v)");
        // Packets 1 .. 10 a minute apart: value k (NULL for 4, status 2 for
        // 5); FRM 25 + k but none for packet 3.
        db_->exec("INSERT INTO result_base (param_info_id, receipt_date, value, status_calc, visualization_id) "
                  "SELECT k, TIMESTAMP '2026-03-01 00:00:00' + k * INTERVAL '1 minute', "
                  "CASE WHEN k = 4 THEN NULL ELSE k END, CASE WHEN k = 5 THEN 2 ELSE 0 END, 31 "
                  "FROM generate_series(1, 10) AS k");
        db_->exec("INSERT INTO result_base (param_info_id, receipt_date, value, status_calc, visualization_id) "
                  "SELECT k, TIMESTAMP '2026-03-01 00:00:00' + k * INTERVAL '1 minute', 25 + k, 0, 32 "
                  "FROM generate_series(1, 10) AS k WHERE k <> 3");
    }
};

TEST_F(ValueHistoryTest, TheOldestAndNewestRowsOnceWithTheirRotorFrequency) {
    struct Case {
        const char* name;
        int up_to;
        std::optional<std::string> since;
        int status;
        int oldest, newest;
        std::vector<double> values;  // newest first
    };
    const Case cases[] = {
        {"both ends", 10, std::nullopt, 0, 2, 2, {10, 9, 2, 1}},
        {"ends that meet", 10, std::nullopt, 0, 5, 5, {10, 9, 8, 7, 6, 3, 2, 1}},
        {"up to a packet", 8, std::nullopt, 0, 1, 2, {8, 7, 1}},
        {"since a time", 10, "2026-03-01 00:07:00", 0, 1, 1, {10, 7}},
        {"another status", 10, std::nullopt, 2, 3, 3, {5}},
    };
    for (const Case& c : cases) {
        const StoredValues h = storage_->read_value_history(31, 32, c.up_to, c.since, c.status, c.oldest, c.newest);
        EXPECT_EQ(h.values, c.values) << c.name;
        ASSERT_EQ(h.rotor_frequencies.size(), c.values.size()) << c.name;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const int packet = static_cast<int>(c.values[i]);
            EXPECT_EQ(h.param_info_ids[i], packet) << c.name;
            if (packet == 3 || c.status != 0)
                EXPECT_TRUE(std::isnan(h.rotor_frequencies[i])) << c.name << " " << packet;
            else
                EXPECT_EQ(h.rotor_frequencies[i], 25.0 + packet) << c.name << " " << packet;
        }
    }
}

TEST_F(ValueHistoryTest, AWithdrawnForecastIsNull) {
    db_->exec("INSERT INTO visualization (id, rul_data) VALUES (31, '\\x0102'), (32, NULL)");
    storage_->withdraw_forecast(31);
    storage_->withdraw_forecast(32);
    EXPECT_EQ(value("SELECT count(*) FROM visualization WHERE rul_data IS NULL"), "2");
}

}  // namespace
