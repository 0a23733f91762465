// The degradation forecast of a trend job against PostgreSQL: a value of
// control point 201 flat for 100 packets (one every 600 s), then rising as
// 0.02 exp((k - 100) / 40) above its level 1 towards the alarm 3 (its
// orange threshold), which it reaches at packet 100 + 40 ln 100. The rotor
// reading of the packets scatters over two speed keys and 0. What is
// stored, when it is withdrawn, what is notified, and which samples a
// regime holds.
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/equipment_readers.h"
#include "pipeline/result_writing.h"
#include "support/packet_run.h"
#include "support/plant_fixture.h"
#include "trend/packet_jobs.h"

namespace {

constexpr double kStep = 600.0;
constexpr double kDay = 86400.0;
const double kCrossing = 100.0 + 40.0 * std::log(100.0);  // in packets

// 621 asks for a forecast; FRM (602) is shown, not trended. R1 is a visible
// message of the forecast.
const char* const kForecastPlant = R"SQL(
INSERT INTO observed_param (name, type_corridor) VALUES ('AFRM_1_X', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend, rul_active, message_settings) VALUES
    (621, 1001, 1, 301, 201, 'AFRM_1_X', 1.5, 2, 3, 1, true, false, true, true,
     '{"rulActive": [{"codeMessage": "R1", "recommendations": []}]}');
SELECT create_result_partition(621);
UPDATE visualization SET trend = false WHERE id = 602;
INSERT INTO list_of_messages (code, visible, description) VALUES ('R1', true, 'rul');
)SQL";

// The value of packet k.
double value_of(int k) { return k <= 100 ? 1.0 : 1.0 + 0.02 * std::exp((k - 100) / 40.0); }

class DegradationJob : public PlantTest {
protected:
    DegradationJob() {
        database.exec(kForecastPlant);
        add_packets(1, 230, value_of);
    }

    // Packets first .. last at 2026-03-01 00:00 + (k - 1) * 600 s, with the
    // value `f(k)` and the rotor reading 24.9, 26.1 or 0 in turn.
    void add_packets(int first, int last, double (*f)(int)) {
        for (int k = first; k <= last; ++k) {
            const std::string at =
                "TIMESTAMP '2026-03-01 00:00:00' + " + std::to_string(k - 1) + " * INTERVAL '600 seconds'";
            const char* frm = k % 3 == 0 ? "0" : k % 3 == 1 ? "24.9" : "26.1";
            database.exec("INSERT INTO result_base (param_info_id, receipt_date, source, value, status_calc, "
                          "visualization_id) VALUES (" +
                          std::to_string(k) + ", " + at + ", 1001, " + frm + ", 0, 602), (" + std::to_string(k) + ", " +
                          at + ", 1001, " + std::to_string(f(k)) + ", 0, 621)");
        }
    }

    // The trend job of packet k with the forecast settings, logging to
    // `logger` where one is given.
    void run_job(int k, ForecastSettings settings, PrintLog* logger = nullptr) {
        PrintLog& job_log = logger != nullptr ? *logger : log;
        storage->readParamInfo(1, opened.info);
        auto parsing = std::make_unique<PacketRun>(std::move(*opened.open(storage.get(), &job_log, false)));
        parsing->packet_id = k;
        parsing->forecast = settings;
        calc_result result;
        result.param_info_id = k;
        result.receipt_date = receipt(k);
        result.channel = 301;
        result.control_point = 201;
        result.values = {{"AFRM_1_X", static_cast<float>(value_of(k))}, {"FRM", k % 3 == 0 ? 0.0f : 25.0f}};
        parsing->results = {result};
        parsing->values = result.values;
        parsing->organization_alias = "org_a";
        updateLatest(parsing->results[0], opened.shown->getData({1, 2, 3}, 301, 201));
        updateLatest(parsing->results[0],
                     computeTrend(*parsing, *parsing, *storage, *storage, job_log, "", 28, shown(), 0));
    }
    static std::string receipt(int k) {
        const int seconds = (k - 1) * 600;
        char text[32];
        std::snprintf(text, sizeof text, "2026-03-%02d %02d:%02d:%02d", 1 + seconds / 86400, seconds / 3600 % 24,
                      seconds / 60 % 60, seconds % 60);
        return text;
    }
    std::vector<visualization> shown() { return read_visualizations(*storage, 1001).getData({1, 3}, 301, 201); }

    struct Record {
        int64_t offset;
        float value;
    };
    // The stored forecast; none for NULL.
    std::vector<Record> stored_forecast() {
        const auto rows = database.exec("SELECT encode(rul_data, 'hex') FROM visualization WHERE id = 621");
        if (rows[0][0].is_null()) return {};
        const std::string digits = rows[0][0].as<std::string>();
        std::vector<Record> records;
        for (std::size_t at = 0; at + 24 <= digits.size(); at += 24) {
            uint64_t offset = 0;
            uint32_t bits = 0;
            for (int i = 0; i < 8; ++i) offset |= std::stoull(digits.substr(at + 2 * i, 2), nullptr, 16) << (8 * i);
            for (int i = 0; i < 4; ++i)
                bits |= static_cast<uint32_t>(std::stoul(digits.substr(at + 16 + 2 * i, 2), nullptr, 16)) << (8 * i);
            records.push_back({static_cast<int64_t>(offset), std::bit_cast<float>(bits)});
        }
        return records;
    }
    bool withdrawn() {
        return database.exec("SELECT rul_data IS NULL FROM visualization WHERE id = 621")[0][0].as<bool>();
    }
    int notifications() { return database.exec("SELECT count(*) FROM notification")[0][0].as<int>(); }
    // The stored forecast read back by a later packet of the source, which
    // raises the notification of a forecast that still stands.
    void read_back_forecast() {
        visualization forecast_value;
        for (const auto& v : shown())
            if (v.id == 621) forecast_value = v;
        DataParsing later;
        later.source = 1001;
        analyzeRul(later, *storage, log, forecast_value);
    }

    static ForecastSettings degradation(bool speed_given, double typical_days = 0.0, double service_days = 0.0) {
        return {2.0, typical_days, service_days, speed_given};
    }

    OpenedPacket opened;
};

TEST_F(DegradationJob, AGivenSpeedMakesOneRegimeAndTheLatestJobsForecastStands) {
    run_job(230, degradation(true));
    // Early end, crossing and late end, each with the model's value there.
    std::vector<Record> records = stored_forecast();
    ASSERT_EQ(records.size(), 3u);
    const double remaining = (kCrossing - 230) * kStep;
    EXPECT_NEAR(static_cast<double>(records[1].offset), remaining, 60.0);
    EXPECT_NEAR(records[1].value, 3.0f, 0.01f);
    EXPECT_LE(records[0].offset, records[1].offset);
    EXPECT_GE(records[2].offset, records[1].offset);
    EXPECT_LE(records[0].value, records[1].value);
    // 0.38 days ahead: one day, on the X axis.
    ASSERT_EQ(notifications(), 1);
    EXPECT_EQ(database.exec("SELECT additional_info FROM notification")[0][0].as<std::string>(),
              "ось X, достигнет порога за 1 (дни)");

    // The next packet's job replaces it: its offsets count from its own
    // newest sample. A packet whose rotor reading is 0 runs it too.
    add_packets(231, 231, value_of);
    ASSERT_EQ(231 % 3, 0);
    run_job(231, degradation(true));
    records = stored_forecast();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_NEAR(static_cast<double>(records[1].offset), remaining - kStep, 60.0);
}

TEST_F(DegradationJob, WithoutAGivenSpeedTheScatteredRotorReadingLeavesNoRegime) {
    // The last three readings (0, 24.9, 26.1 in turn) agree on no speed key:
    // no regime, so no forecast; one stored before is withdrawn.
    database.exec("UPDATE visualization SET rul_data = '\\x000000000000000000000000' WHERE id = 621");
    run_job(230, degradation(false));
    EXPECT_TRUE(withdrawn());
    EXPECT_EQ(notifications(), 0);
    // A packet of rotor reading 0 runs no job at all without a given speed.
    database.exec("UPDATE visualization SET rul_data = '\\x000000000000000000000000' WHERE id = 621");
    add_packets(231, 231, value_of);
    run_job(231, degradation(false));
    EXPECT_FALSE(withdrawn());

    // Readings of one key: the regime holds every packet, as with a given speed.
    add_packets(232, 232, value_of);
    database.exec("UPDATE result_base SET value = 25.2 WHERE visualization_id = 602");
    run_job(232, degradation(false));
    const std::vector<Record> records = stored_forecast();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_NEAR(static_cast<double>(records[1].offset), (kCrossing - 232) * kStep, 60.0);
}

double recovered(int k) { return k <= 235 ? value_of(k) : 1.0; }

TEST_F(DegradationJob, AForecastThatNoLongerHoldsIsWithdrawnAndNothingIsRaisedFromIt) {
    run_job(230, degradation(true));
    ASSERT_EQ(stored_forecast().size(), 3u);
    ASSERT_EQ(notifications(), 1);
    // The value falls back to its level (a repair): the indicator leaves
    // the rise and the onset ends; without a typical life nothing stands.
    add_packets(231, 260, recovered);
    for (int k = 231; k <= 260; ++k) run_job(k, degradation(true));
    EXPECT_TRUE(withdrawn());
    const int raised = notifications();
    // Read back by a later packet, and two days on: nothing more.
    read_back_forecast();
    add_packets(261, 261 + 2 * 144, recovered);
    run_job(261 + 2 * 144, degradation(true));
    EXPECT_TRUE(withdrawn());
    EXPECT_EQ(notifications(), raised);
}

TEST_F(DegradationJob, BeforeAnOnsetTheTypicalLifeLessTheTimeInService) {
    // 100 flat packets: 99 * 600 s in service since the first, plus 10 days.
    database.exec("DELETE FROM result_base WHERE param_info_id > 100");
    run_job(100, degradation(true, 30.0, 10.0));
    const std::vector<Record> records = stored_forecast();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].offset, static_cast<int64_t>(20 * kDay - 99 * kStep));
    EXPECT_EQ(records[0].value, 3.0f);
    ASSERT_EQ(notifications(), 1);
    EXPECT_EQ(database.exec("SELECT additional_info FROM notification")[0][0].as<std::string>(),
              "ось X, достигнет порога за 20 (дни)");
    // Beyond the horizon of 28 days: none.
    run_job(100, degradation(true, 60.0, 0.0));
    EXPECT_TRUE(withdrawn());
}

TEST_F(DegradationJob, TheLifeForecastStoresItsBandAndForecastAndSaysWhichPartMadeIt) {
    // Method 3 with a typical life of 2 days: the rise has gone on long
    // enough for the samples to make the forecast.
    PrintLog console(true, false, "");
    testing::internal::CaptureStdout();
    run_job(230, {3.0, 2.0, 0.0, true}, &console);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("rul: AFRM_1_X : v id: 621 : 1 (fit)\n"), std::string::npos) << out;
    const std::vector<Record> records = stored_forecast();
    ASSERT_EQ(records.size(), 3u);
    // The 20 % quantile: not after the crossing, and near it.
    const double remaining = (kCrossing - 230) * kStep;
    EXPECT_LE(static_cast<double>(records[1].offset), remaining + 60.0);
    EXPECT_GE(static_cast<double>(records[1].offset), 0.8 * remaining);
    EXPECT_EQ(records[1].value, 3.0f);
    EXPECT_LE(records[0].offset, records[1].offset);
    EXPECT_GE(records[2].offset, records[1].offset);
    EXPECT_LT(records[0].value, 3.0f);
    EXPECT_GT(records[2].value, 3.0f);
    ASSERT_EQ(notifications(), 1);
    EXPECT_EQ(database.exec("SELECT additional_info FROM notification")[0][0].as<std::string>(),
              "ось X, достигнет порога за 1 (дни)");
    // Read back by a later packet: the late end lies above the threshold.
    read_back_forecast();
    EXPECT_EQ(notifications(), 2);
}

TEST_F(DegradationJob, AWithdrawnLifeForecastRaisesNothing) {
    // Flat so far and no typical life: nothing before the rise. A forecast
    // stored before is withdrawn, and nothing is raised, then or later.
    database.exec("DELETE FROM result_base WHERE param_info_id > 100");
    database.exec("UPDATE visualization SET rul_data = '\\x000000000000000000000000' WHERE id = 621");
    run_job(100, {3.0, 0.0, 0.0, true});
    EXPECT_TRUE(withdrawn());
    read_back_forecast();
    EXPECT_EQ(notifications(), 0);
    // With a typical life of 30 days the prior speaks: three records.
    run_job(100, {3.0, 30.0, 0.0, true});
    EXPECT_EQ(stored_forecast().size(), 3u);
    EXPECT_EQ(notifications(), 1);
}

TEST_F(DegradationJob, AnotherMethodIsLoggedAndTakenForTheCubicForecast) {
    PrintLog console(true, false, "");
    testing::internal::CaptureStdout();
    run_job(230, {4.0, 0.0, 0.0, true}, &console);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("rul_method 4 is neither 1, 2 nor 3: 1 used\n"), std::string::npos) << out;
    // The cubic forecast needs six trended series: nothing is stored.
    EXPECT_TRUE(withdrawn());
}

}  // namespace
