// Trend evaluation of stored values against PostgreSQL: six trend-flagged
// values of control point 201 over a history whose regime changes from FRM
// 24.9 to a rising ramp at FRM 50; the stored trends and monotonicities,
// the stored forecast and its notifications, the filters and the limits.
#include "trend/Trend.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include "pipeline/equipment_readers.h"
#include "pipeline/result_writing.h"
#include "support/packet_run.h"
#include "support/plant_fixture.h"
#include "trend/Middle2.h"
#include "trend/packet_jobs.h"

namespace {

// Seconds in a day; rising() divides the ramp's seconds by it, so 172,800 s gives 2 + 0.5 * 2 = 3.
constexpr double kDay = 86400.0;
constexpr int kOldRegime = 144;  // packets 1 .. 144 at FRM 24.9
constexpr int kPackets = 433;    // packets 145 .. 433: the ramp at FRM 50

// The ramp: 2 at its first sample, rising 0.5 a day; a sample every 600 s.
double rising(double seconds) { return 2.0 + 0.5 * seconds / kDay; }

// Six trend-flagged values of control point 201; 611 asks for the
// remaining life with an orange threshold of 4.4 (reached 2.8 days after
// the newest sample). FRM (602) is not trend-flagged here.
const char* const kTrendPlant = R"SQL(
INSERT INTO observed_param (name, type_corridor) VALUES
    ('AFRM_1_X', 1), ('V_2', 1), ('V_3', 1), ('V_4', 1), ('V_5', 1), ('V_6', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend, rul_active, message_settings) VALUES
    (611, 1001, 1, 301, 201, 'AFRM_1_X', 1, 2, 4.4, 1, true, false, true, true,
     '{"rulActive": [{"codeMessage": "R2", "recommendations": [1]},
                     {"codeMessage": "R1", "recommendations": [1, 2]}]}'),
    (612, 1001, 1, 301, 201, 'V_2', 1, 2, 4.4, 1, true, false, true, false, NULL),
    (613, 1001, 1, 301, 201, 'V_3', 1, 2, 4.4, 1, true, false, true, false, NULL),
    (614, 1001, 1, 301, 201, 'V_4', 1, 2, 4.4, 1, true, false, true, false, NULL),
    (615, 1001, 1, 301, 201, 'V_5', 1, 2, 4.4, 1, true, false, true, false, NULL),
    (616, 1001, 1, 301, 201, 'V_6', 1, 2, 4.4, 1, true, false, true, false, NULL);
SELECT create_result_partition(v) FROM generate_series(611, 616) AS v;
UPDATE visualization SET trend = false WHERE id = 602;
INSERT INTO list_of_messages (code, visible, description) VALUES ('R1', true, 'rul'), ('R2', false, 'hidden');
INSERT INTO recommendation (id, message_code, type_message_id, enabled) VALUES (1, 'R1', 6, false), (2, 'R1', 6, true);
-- Packet k at 2026-03-01 00:00 + (k - 1) * 600 s: FRM and the six values.
INSERT INTO result_base (param_info_id, receipt_date, source, value, status_calc, visualization_id)
    SELECT k, TIMESTAMP '2026-03-01 00:00:00' + (k - 1) * INTERVAL '600 seconds', 1001,
           CASE WHEN k <= 144 THEN 24.9 ELSE 50.0 END, 0, 602 FROM generate_series(1, 433) AS k;
INSERT INTO result_base (param_info_id, receipt_date, source, value, status_calc, visualization_id)
    SELECT k, TIMESTAMP '2026-03-01 00:00:00' + (k - 1) * INTERVAL '600 seconds', 1001,
           CASE WHEN k <= 144 THEN 7 ELSE 2 + 0.5 * (k - 145) * 600 / 86400.0 END, 0, v
    FROM generate_series(1, 433) AS k, generate_series(611, 616) AS v;
)SQL";

// Fixture on PlantTest that loads kTrendPlant before each test; its helpers build the newest
// packet, run the trend job on it and read back result_base, visualization and notification rows.
class TrendJob : public PlantTest {
protected:
    TrendJob() { database.exec(kTrendPlant); }

    // The newest packet with one result of control point 201 holding the six
    // values and FRM.
    std::unique_ptr<PacketRun> newest_packet(float frm = 50.0f, int kind = 0) {
        // The packet info of id 1 is read into opened.info, then its kind is replaced by the
        // argument before opened.open makes the run.
        storage->readParamInfo(1, opened.info);
        opened.info.kind = kind;
        auto parsing = std::make_unique<PacketRun>(std::move(*opened.open(storage.get(), &log, false)));
        parsing->packet_id = kPackets;
        calc_result result;
        result.param_info_id = kPackets;
        // Packet 433 lies 432 * 600 s = 3 days after the first sample, and its ramp value is
        // rising(288 * 600) = 3, which is the value each of the six names carries.
        result.receipt_date = "2026-03-04 00:00:00";
        result.channel = 301;
        result.control_point = 201;
        result.values = {{"AFRM_1_X", 3.0f}, {"V_2", 3.0f}, {"V_3", 3.0f}, {"V_4", 3.0f},
                         {"V_5", 3.0f},      {"V_6", 3.0f}, {"FRM", frm}};
        parsing->results = {result};
        parsing->values = result.values;
        parsing->organization_alias = "org_a";
        updateLatest(parsing->results[0], opened.shown->getData({1, 2, 3}, 301, 201));
        return parsing;
    }
    // The visualizations passed to computeTrend, calculateTrend and rulNotification: those of
    // source 1001 that getData({1, 3}, ...) selects for channel 301 and control point 201.
    std::vector<visualization> flagged() { return read_visualizations(*storage, 1001).getData({1, 3}, 301, 201); }
    // The trend job of the result, its values put into the result.
    void evaluate(PacketRun& parsing, const std::string& trend_start = "", int horizon_days = 28) {
        // The visualizations that computeTrend returns go back through updateLatest, so param()
        // sees the trend and monotone values of the newest packet.
        updateLatest(parsing.results[0],
                     computeTrend(parsing, parsing, *storage, *storage, log, trend_start, horizon_days, flagged(), 0));
    }

    // The stored column of packet k of a visualization, NaN for NULL.
    double stored(const char* column, int visualization, int k) {
        const auto rows = database.exec(std::string("SELECT ") + column +
                                        " FROM result_base WHERE visualization_id = " + std::to_string(visualization) +
                                        " AND param_info_id = " + std::to_string(k));
        // NULL maps to NaN, so callers test unwritten cells with std::isnan.
        return rows[0][0].is_null() ? std::nan("") : rows[0][0].as<double>();
    }
    int count(const std::string& sql) { return database.exec(sql)[0][0].as<int>(); }
    int written(const char* column) {
        // count(column) skips NULLs, so this is the number of cells written for 611 to 616, the
        // only ids above 610.
        return count(std::string("SELECT count(") + column + ") FROM result_base WHERE visualization_id > 610");
    }
    // The stored forecast of a visualization as hexadecimal digits.
    std::string rul_digits(int visualization) {
        const auto rows = database.exec("SELECT encode(rul_data, 'hex') FROM visualization WHERE id = " +
                                        std::to_string(visualization));
        // A NULL rul_data, where no forecast is stored, comes back as an empty string.
        return rows[0][0].is_null() ? std::string() : rows[0][0].as<std::string>();
    }
    const result_param& param(const PacketRun& parsing, const std::string& name) {
        for (const auto& p : parsing.results[0].params)
            if (p.name_param == name) return p;
        // A missing name throws, so the test fails at once instead of reading a default param.
        throw std::runtime_error("no param " + name);
    }

    OpenedPacket opened;
};

// Bytes of two hexadecimal digits each, read back by shifts.
uint64_t little_endian_bytes(const std::string& digits, std::size_t at, int bytes) {
    uint64_t value = 0;
    // Byte i sits at digit at + 2i and is shifted left by 8i; for the digits "1000" and two bytes
    // the value is 0x10 + (0x00 << 8) = 16.
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(std::stoul(digits.substr(at + 2 * static_cast<std::size_t>(i), 2), nullptr, 16))
                 << (8 * i);
    return value;
}

TEST_F(TrendJob, RampGetsTrendMonotoneAndStoredForecast) {
    const auto parsing = newest_packet();
    evaluate(*parsing);

    // Only the first and the last of the six ids, 611 and 616, are checked.
    for (const int v : {611, 616}) {
        // Every 13th packet of the old regime (1, 14, ..., 144): the constant level 7 at FRM 24.9
        // gets no trend.
        for (int k = 1; k <= kOldRegime; k += 13) EXPECT_TRUE(std::isnan(stored("trend", v, k))) << v << " " << k;
        for (int k = kOldRegime + 1; k <= kPackets; ++k)
            EXPECT_NEAR(stored("trend", v, k), rising((k - 145) * 600.0), 1e-9) << v << " " << k;
        EXPECT_EQ(stored("monotone", v, kPackets), 1.0);
        // Monotonicity is stored on the newest packet alone, and packet 432 keeps NULL.
        EXPECT_TRUE(std::isnan(stored("monotone", v, kPackets - 1)));
    }
    EXPECT_NEAR(param(*parsing, "AFRM_1_X").trend, 3.0f, 1e-6);
    EXPECT_EQ(param(*parsing, "V_6").monotone, 1.0f);
    // The job leaves no rows behind in result_temp.
    EXPECT_EQ(count("SELECT count(*) FROM result_temp"), 0);

    // 413 records: 600 .. 247,800 s after the newest sample, on the line.
    const std::string digits = rul_digits(611);
    // Each record is 24 digits: an 8-byte offset at digit 0 and a 4-byte float at digit 16. The
    // last offset is 413 * 600 = 247,800 s, where the line is at 3 + 0.5 * 247,800 / 86,400 ≈
    // 4.43, just past the orange 4.4 reached at 241,920 s.
    ASSERT_EQ(digits.size(), 413u * 24u);
    for (std::size_t r = 0; r < 413; ++r) {
        const auto offset = static_cast<int64_t>(little_endian_bytes(digits, 24 * r, 8));
        const float value = std::bit_cast<float>(static_cast<uint32_t>(little_endian_bytes(digits, 24 * r + 16, 4)));
        const double seconds = 600.0 * static_cast<double>(r + 1);
        EXPECT_EQ(offset, static_cast<int64_t>(seconds)) << r;
        // Offsets count from the newest sample, which lies 172,800 s into the ramp, so the
        // expected value is the ramp at 172,800 s plus the offset.
        const float line = static_cast<float>(rising(172800.0 + seconds));
        // The stored float may differ from the line by at most one float step above the line.
        EXPECT_LE(std::fabs(value - line), std::nextafter(line, 10.0f) - line) << r;
    }
    // 612 has rul_active false, so no forecast is stored for it.
    EXPECT_EQ(rul_digits(612), "");

    // The active code only, with its enabled recommendation.
    const auto rows = database.exec(
        "SELECT message_code, type_message_id, status, diagnostic_mode, recommendation_id, additional_info, "
        "date_of_creation, visualization_id, channel_id, control_point_id, source, organization_alias "
        "FROM notification");
    // Only R1 is raised; R2 is marked not visible in list_of_messages. Of R1's recommendations 1
    // is disabled and 2 enabled, and 2 is the one stored.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].as<std::string>(), "R1");
    EXPECT_EQ(rows[0][1].as<int>(), 6);
    EXPECT_EQ(rows[0][2].as<int>(), 0);
    EXPECT_TRUE(rows[0][3].as<bool>());
    EXPECT_EQ(rows[0][4].as<int>(), 2);
    // The day count is the last forecast offset rounded up: 247,800 s is 2.87 days, which gives 3.
    EXPECT_EQ(rows[0][5].as<std::string>(), "ось X, достигнет порога за 3 (дни)");
    // The notification carries the result's receipt date and the packet's channel, control point,
    // source and organization alias.
    EXPECT_EQ(rows[0][6].as<std::string>(), "2026-03-04 00:00:00");
    EXPECT_EQ(rows[0][7].as<int>(), 611);
    EXPECT_EQ(rows[0][8].as<int>(), 301);
    EXPECT_EQ(rows[0][9].as<int>(), 201);
    EXPECT_EQ(rows[0][10].as<long>(), 1001);
    EXPECT_EQ(rows[0][11].as<std::string>(), "org_a");
}

TEST_F(TrendJob, NothingIsWrittenWithoutSixSeriesOrRunningMachine) {
    // FRM of 0.09, 0 or NaN on the newest packet leaves every trend and monotone cell NULL.
    for (const float frm : {0.09f, 0.0f, std::nanf("")}) {
        const auto stopped = newest_packet(frm);
        evaluate(*stopped);
        EXPECT_EQ(written("trend") + written("monotone"), 0) << frm;
    }

    // With 616 no longer trend-flagged only five values remain, and no trend, monotonicity or
    // forecast is written.
    database.exec("UPDATE visualization SET trend = false WHERE id = 616");
    const auto five = newest_packet();
    evaluate(*five);
    EXPECT_EQ(written("trend") + written("monotone"), 0);
    EXPECT_TRUE(std::isnan(param(*five, "AFRM_1_X").trend));
    EXPECT_EQ(rul_digits(611), "");
}

TEST_F(TrendJob, ShortFirstSeriesLeavesTheOthersWritten) {
    // Only the newest three samples of 611 stand in packets with FRM.
    database.exec("DELETE FROM result_base WHERE visualization_id = 611 AND param_info_id <= 430");
    const auto parsing = newest_packet();
    evaluate(*parsing);
    // Three samples give 611 no stored trend, yet its newest packet still gets a monotonicity, and
    // 612 keeps all 433 - 144 = 289 ramp trends.
    EXPECT_EQ(count("SELECT count(trend) FROM result_base WHERE visualization_id = 611"), 0);
    EXPECT_EQ(count("SELECT count(monotone) FROM result_base WHERE visualization_id = 611"), 1);
    EXPECT_EQ(count("SELECT count(trend) FROM result_base WHERE visualization_id = 612"), kPackets - kOldRegime);
}

// The storage, keeping what every FRM history read asked for.
class RecordingStorage : public WorkPostgreSQL {
public:
    using WorkPostgreSQL::WorkPostgreSQL;
    // Records the arguments of each FRM history read as one line of text, then runs the real
    // query.
    StoredValues read_recent_rotor_frequencies(int frm_visualization_id, int32_t up_to_packet,
                                               const std::optional<std::string>& since, int32_t status_calc,
                                               int32_t count) override {
        reads.push_back("FRM " + std::to_string(frm_visualization_id) + " up to packet " +
                        std::to_string(up_to_packet) + " since " + since.value_or("-") + " status " +
                        std::to_string(status_calc) + " newest " + std::to_string(count));
        return WorkPostgreSQL::read_recent_rotor_frequencies(frm_visualization_id, up_to_packet, since, status_calc,
                                                             count);
    }
    // One line per read in call order; each case clears it first.
    std::vector<std::string> reads;
};

TEST_F(TrendJob, TrendStartAndKindFilterTheFrmHistory) {
    RecordingStorage recording("", database.name(), "", "", &log);
    const std::string head = "FRM 602 up to packet 433 since ";
    struct Case {
        const char* trend_start;
        int status_calc;
        std::string read;
        int log_lines;
    };
    // The quoted text and 'yesterday' are rejected: the history is read with no start ('-') and
    // one 'is not a date and time' line is logged. status_calc passes through, and a fractional
    // second is kept.
    const Case cases[] = {
        {"", 0, head + "- status 0 newest 1000", 0},
        {"2026-03-02 00:00:00", 2, head + "2026-03-02 00:00:00 status 2 newest 1000", 0},
        {"2026-03-02 00:00:00.5", 0, head + "2026-03-02 00:00:00.5 status 0 newest 1000", 0},
        {"2026-03-02' OR '1'='1", 0, head + "- status 0 newest 1000", 1},
        {"yesterday", 0, head + "- status 0 newest 1000", 1},
    };
    for (const auto& c : cases) {
        recording.reads.clear();
        PrintLog console(true, false, "");
        testing::internal::CaptureStdout();
        // The FRM history is read while the Trend is constructed, so reads already holds it when
        // the constructor returns.
        Trend job(&recording, &recording, 1001, kPackets, c.trend_start, 28, {"V_2"}, &console, {{"V_2", 612}}, {}, 602,
                  c.status_calc);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(recording.reads, std::vector<std::string>{c.read}) << c.trend_start;
        EXPECT_EQ(out.find("is not a date and time") != std::string::npos, c.log_lines == 1) << out;
    }

    // Samples before the trend start drop out of the series.
    Trend later(storage.get(), storage.get(), 1001, kPackets, "2026-03-02 12:00:00", 28, {"V_2"}, &log, {{"V_2", 612}},
                {}, 602, 0);
    ASSERT_EQ(later.series.size(), 1u);
    EXPECT_EQ(later.series[0].count, kPackets - 216);
    // Series run newest first, so back() is the oldest kept sample, the one at the start itself.
    EXPECT_EQ(later.series[0].receipt_dates.back(), "2026-03-02 12:00:00");
}

TEST_F(TrendJob, HorizonOfZeroIs28Days) {
    // A crossing 27 days after the newest sample is found, one 29 days after is not.
    const struct {
        double days;
        bool found;
    } cases[] = {{27.0, true}, {29.0, false}};
    for (const auto& c : cases) {
        // The orange threshold becomes the ramp value 'days' after the newest sample, which is 2
        // days into the ramp; rul_data is cleared so a forecast from the previous case cannot
        // remain.
        database.exec("UPDATE visualization SET rul_data = NULL, orange = " +
                      std::to_string(rising(2 * kDay + c.days * kDay)) + " WHERE id = 611");
        const auto parsing = newest_packet();
        evaluate(*parsing, "", 0);
        EXPECT_EQ(!rul_digits(611).empty(), c.found) << c.days;
    }
}

TEST_F(TrendJob, OverlongSeriesAndHorizonLogOnce) {
    PrintLog console(true, false, "");
    testing::internal::CaptureStdout();
    Trend job(storage.get(), storage.get(), 1001, kPackets, "", 30000, {"AFRM_1_X", "V_2", "V_3", "V_4", "V_5", "V_6"},
              &console, {{"AFRM_1_X", 611}, {"V_2", 612}, {"V_3", 613}, {"V_4", 614}, {"V_5", 615}, {"V_6", 616}},
              {{"AFRM_1_X", 611}}, 602, 0);
    job.calculateTrend(flagged());
    const std::string out = testing::internal::GetCapturedStdout();
    // find equal to rfind means the message appears at most once although six series use the
    // horizon; the next line requires it at least once.
    EXPECT_EQ(out.find("cut to 24855 days"), out.rfind("cut to 24855 days"));
    EXPECT_NE(out.find("cut to 24855 days"), std::string::npos);
    // The crossing is still found within the capped horizon.
    EXPECT_FALSE(job.series[0].rul_times.empty());
}

TEST_F(TrendJob, SeriesBeyondTheModuleCapacityKeepsItsNewestSamples) {
    // Packets that store many rows of one value: 10,001 rows in 11 packets.
    database.exec("DELETE FROM result_base WHERE visualization_id = 611");
    // Rows k = 1 to 10,001, one second apart, spread over packets 1 + k % 11, that is packets 1 to
    // 11, all up to 433.
    database.exec("INSERT INTO result_base (param_info_id, receipt_date, source, value, status_calc, visualization_id) "
                  "SELECT 1 + k % 11, TIMESTAMP '2026-01-01 00:00:00' + k * INTERVAL '1 second', 1001, k, 0, 611 "
                  "FROM generate_series(1, 10001) AS k");
    PrintLog console(true, false, "");
    testing::internal::CaptureStdout();
    Trend job(storage.get(), storage.get(), 1001, kPackets, "", 28, {"AFRM_1_X"}, &console, {{"AFRM_1_X", 611}}, {},
              602, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(job.series.size(), 1u);
    // The series is cut to 10,000 samples, newest first: 10,001 is at the front, and row 1 is
    // dropped so row 2 is at the back.
    EXPECT_EQ(job.series[0].count, 10000);
    EXPECT_EQ(job.series[0].values.front(), 10001.0);
    EXPECT_EQ(job.series[0].values.back(), 2.0);
    EXPECT_NE(out.find("only the newest 10000"), std::string::npos);
    EXPECT_EQ(out.find("only the newest"), out.rfind("only the newest"));
}

TEST_F(TrendJob, DaysToTheLastForecastPointDecideTheNotification) {
    const struct {
        double last_offset;
        int notifications;
        const char* text;
    } cases[] = {
        {0.4 * kDay, 1, "ось X, достигнет порога за 1 (дни)"},
        {11.2 * kDay, 1, "ось X, достигнет порога за 12 (дни)"},
        {-0.5 * kDay, 0, ""},
    };
    for (const auto& c : cases) {
        database.exec("DELETE FROM notification");
        Trend job(storage.get(), storage.get(), 1001, kPackets, "", 28, {}, &log, {}, {}, 602, 0);
        str_trend s;
        s.name = "AFRM_1_X";
        s.visualization_id = 611;
        s.receipt_dates = {"2026-03-04 00:00:00"};
        // Two forecast points 600 s apart, the last at last_offset; 0.4 days rounds up to 1 and
        // 11.2 to 12, while a negative last offset raises nothing.
        s.rul_times = {c.last_offset - 600.0, c.last_offset};
        s.rul_values = {4.0, 4.5};
        job.series = {s};
        Notice of_packet;
        of_packet.source = 1001;
        of_packet.organization_alias = "org_a";
        of_packet.channel = 301;
        of_packet.control_point = 201;
        // rulNotification is called directly on the hand-made series, without calculateTrend.
        job.rulNotification(of_packet, flagged());
        const auto rows = database.exec("SELECT additional_info FROM notification");
        ASSERT_EQ(static_cast<int>(rows.size()), c.notifications) << c.last_offset;
        if (c.notifications == 1) {
            EXPECT_EQ(rows[0][0].as<std::string>(), c.text);
        }
    }
}

TEST_F(TrendJob, SettingsWithoutActiveCodesRaiseNothingButTheForecastIsStored) {
    // Text that is not JSON, no rulActive key, and a rulActive list naming only R2 without
    // recommendations.
    for (const char* settings : {"not json", "{\"other\": []}", "{\"rulActive\": [{\"codeMessage\": \"R2\"}]}"}) {
        database.exec("DELETE FROM notification");
        database.exec("UPDATE visualization SET rul_data = NULL, message_settings = " +
                      database.connection().quote(std::string(settings)) + " WHERE id = 611");
        const auto parsing = newest_packet();
        evaluate(*parsing);
        EXPECT_EQ(count("SELECT count(*) FROM notification"), 0) << settings;
        // The forecast is stored in full, 413 records, whatever the settings hold.
        EXPECT_EQ(rul_digits(611).size(), 413u * 24u) << settings;
    }
}

// Two jobs that update the same result rows at once may each wait for a
// row the other has locked; the server then refuses one of them (40P01),
// which the loops' tries repeat. So does the test.
template <typename Write>
void written_despite_deadlocks(Write write) {
    // Only a deadlock repeats the write; any other exception leaves the loop and fails the test.
    for (;;) {
        try {
            write();
            return;
        } catch (const pqxx::deadlock_detected&) {
        }
    }
}

TEST_F(TrendJob, TrendAndMedianJobsOnTwoConnectionsAtOnce) {
    // 612 is also middle-flagged, so both jobs write result rows of 612 at the same time.
    database.exec("UPDATE visualization SET middle = true WHERE id = 612");
    // Rows left in the shared table result_temp: each connection has a
    // scratch table of its own, so they join nothing and stay.
    database.exec("INSERT INTO result_temp (v_id, receipt_date, value) SELECT 613, receipt_date, -1 "
                  "FROM result_base WHERE visualization_id = 613 AND param_info_id <= 10");
    const auto trends = [this] {
        PrintLog quiet(false, false, "");
        WorkPostgreSQL own("", database.name(), "", "", &quiet);
        const std::vector<std::string> names = {"AFRM_1_X", "V_2", "V_3", "V_4", "V_5", "V_6"};
        const std::map<std::string, int> ids = {{"AFRM_1_X", 611}, {"V_2", 612}, {"V_3", 613},
                                                {"V_4", 614},      {"V_5", 615}, {"V_6", 616}};
        const auto shown = read_visualizations(own, 1001).getData({1, 3}, 301, 201);
        // Five trend rounds against twenty median rounds, each on its own connection, so the
        // writes overlap.
        for (int round = 0; round < 5; ++round) {
            Trend job(&own, &own, 1001, kPackets, "", 28, names, &quiet, ids, {}, 602, 0);
            job.calculateTrend(shown);
            written_despite_deadlocks([&] { job.write(); });
        }
    };
    const auto medians = [this] {
        PrintLog quiet(false, false, "");
        WorkPostgreSQL own("", database.name(), "", "", &quiet);
        for (int round = 0; round < 20; ++round) {
            Middle2 median(&own, kPackets, {"V_2"}, &quiet, 10, {{"V_2", 612}}, 0);
            median.calculateMiddle2();
            written_despite_deadlocks([&] { median.write(); });
        }
    };
    std::thread first(trends);
    std::thread second(medians);
    first.join();
    second.join();
    // After the concurrent rounds the ramp trends of 612 and 613 are the same as in a single run.
    for (int k = kOldRegime + 1; k <= kPackets; ++k) {
        EXPECT_NEAR(stored("trend", 612, k), rising((k - 145) * 600.0), 1e-9) << k;
        EXPECT_NEAR(stored("trend", 613, k), rising((k - 145) * 600.0), 1e-9) << k;
    }
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(std::isnan(stored("trend", 613, k))) << k;
    // The newest ten middles: medians of ten ramp samples.
    EXPECT_NEAR(stored("middle", 612, kPackets), (rising(283 * 600.0) + rising(284 * 600.0)) / 2, 1e-9);
    // Exactly ten middles are stored, matching the 10 given to Middle2.
    EXPECT_EQ(count("SELECT count(middle) FROM result_base WHERE visualization_id = 612"), 10);
    // The ten result_temp rows inserted above remain.
    EXPECT_EQ(count("SELECT count(*) FROM result_temp"), 10);
}

}  // namespace
