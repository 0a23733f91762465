// Moving medians of stored values against PostgreSQL: which rows are read,
// which middles are written, what the result gets back, and two jobs on two
// connections at once.
#include "trend/Middle2.h"

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/result_writing.h"
#include "support/packet_run.h"
#include "support/plant_fixture.h"
#include "support/test_storage.h"
#include "trend/packet_jobs.h"

namespace {

// The storage, keeping what every history read asked for.
class RecordingStorage : public TestStorage {
public:
    using TestStorage::TestStorage;
    StoredValues read_recent_values(int visualization_id, int32_t up_to_packet, int32_t status_calc,
                                    int32_t count) override {
        reads.push_back("visualization " + std::to_string(visualization_id) + " up to packet " +
                        std::to_string(up_to_packet) + " status " + std::to_string(status_calc) + " newest " +
                        std::to_string(count));
        return WorkPostgreSQL::read_recent_values(visualization_id, up_to_packet, status_calc, count);
    }
    std::vector<std::string> reads;
};

class MovingMedian : public PlantTest {
protected:
    MovingMedian() {
        recording = std::make_unique<RecordingStorage>("", database.name(), "", "", &log);
        database.exec("UPDATE visualization SET middle = true WHERE id IN (601, 602)");
    }

    // Stored values 1 .. count of a visualization, one a minute, the newest last.
    void history(int visualization, int count, int first = 1, int status_calc = 0) {
        database.exec("INSERT INTO result_base (param_info_id, receipt_date, source, value, status_calc, "
                      "visualization_id) SELECT 1, TIMESTAMP '2026-03-05 00:00:00' + k * INTERVAL '1 minute', "
                      "1001, k, " +
                      std::to_string(status_calc) + ", " + std::to_string(visualization) + " FROM generate_series(" +
                      std::to_string(first) + ", " + std::to_string(first + count - 1) + ") AS k");
    }
    // The middle of the stored value k of a visualization (NaN for NULL).
    double middle(int visualization, int k) {
        const auto rows =
            database.exec("SELECT middle FROM result_base WHERE visualization_id = " + std::to_string(visualization) +
                          " AND value = " + std::to_string(k));
        return rows[0][0].is_null() ? std::nan("") : rows[0][0].as<double>();
    }
    int written(int visualization) {
        return database
            .exec("SELECT count(middle) FROM result_base WHERE visualization_id = " +
                  std::to_string(visualization))[0][0]
            .as<int>();
    }

    // Packet 1 with one result of control point 201 holding `values`, bound
    // to its visualizations.
    std::unique_ptr<PacketRun> packet_with(std::map<std::string, float> values, int kind = 0) {
        recording->readParamInfo(1, opened.info);
        opened.info.kind = kind;
        auto parsing = std::make_unique<PacketRun>(std::move(*opened.open(recording.get(), &log, false)));
        calc_result result;
        result.param_info_id = 1;
        result.receipt_date = opened.info.receipt_date;
        result.channel = 301;
        result.control_point = 201;
        result.values = std::move(values);
        parsing->results = {result};
        updateLatest(parsing->results[0], opened.shown->getData({1, 2, 3}, 301, 201));
        return parsing;
    }
    // The median job of the result, its values put into the result.
    void average(PacketRun& parsing, int window) {
        updateLatest(parsing.results[0], computeMiddle(parsing, parsing, *recording, log,
                                                       opened.shown->getData({1, 3}, 301, 201), window, 0));
    }
    float param_middle(const PacketRun& parsing, const std::string& name) {
        for (const auto& p : parsing.results[0].params)
            if (p.name_param == name) return p.middle;
        throw std::runtime_error("no param " + name);
    }

    std::unique_ptr<RecordingStorage> recording;
    OpenedPacket opened;
};

TEST_F(MovingMedian, NewestWindowRowsGetMediansOfTheirFullHistory) {
    history(601, 25);
    auto parsing = packet_with({{"SPEED", 25.0f}});
    average(*parsing, 10);
    for (int k = 1; k <= 15; ++k) EXPECT_TRUE(std::isnan(middle(601, k))) << k;
    for (int k = 16; k <= 25; ++k) EXPECT_EQ(middle(601, k), k - 4.5) << k;  // median of k - 9 .. k
    EXPECT_EQ(param_middle(*parsing, "SPEED"), 20.5f);
    EXPECT_EQ(database.exec("SELECT * FROM result_temp").size(), 0u);

    history(601, 1, 26);
    parsing = packet_with({{"SPEED", 26.0f}});
    average(*parsing, 10);
    for (int k = 1; k <= 16; ++k) {
        if (k <= 15)
            EXPECT_TRUE(std::isnan(middle(601, k))) << k;
        else
            EXPECT_EQ(middle(601, k), 11.5);  // unchanged
    }
    for (int k = 17; k <= 26; ++k) EXPECT_EQ(middle(601, k), k - 4.5) << k;
    EXPECT_EQ(param_middle(*parsing, "SPEED"), 21.5f);
}

TEST_F(MovingMedian, ShortSeriesAreReturnedButNotWritten) {
    history(601, 3);
    history(602, 50);
    const auto parsing = packet_with({{"SPEED", 3.0f}, {"FRM", 50.0f}});
    average(*parsing, 10);
    EXPECT_EQ(written(601), 0);
    EXPECT_EQ(written(602), 10);
    EXPECT_EQ(middle(602, 41), 36.5);
    EXPECT_EQ(param_middle(*parsing, "SPEED"), 2.0f);  // median of 1, 2, 3
    EXPECT_EQ(param_middle(*parsing, "FRM"), 45.5f);
}

TEST_F(MovingMedian, StatementsByWindowKindAndValue) {
    history(601, 5);
    struct Case {
        const char* what;
        float speed;
        int window;
        int kind;
        std::vector<std::string> reads;
    };
    const std::string head = "visualization 601 up to packet 1 status ";
    const Case cases[] = {
        {"window 10", 5.0f, 10, 0, {head + "0 newest 19"}},
        {"negative window", 5.0f, -5, 0, {head + "0 newest 109"}},
        {"window beyond the largest", 5.0f, 20000, 0, {head + "0 newest 10009"}},
        {"kind 1", 5.0f, 3, 1, {head + "2 newest 14"}},
        {"window 0 reads nothing", 5.0f, 0, 0, {}},
        {"NaN value reads nothing", std::nanf(""), 10, 0, {}},
    };
    for (const auto& c : cases) {
        recording->reads.clear();
        const auto parsing = packet_with({{"SPEED", c.speed}}, c.kind);
        average(*parsing, c.window);
        EXPECT_EQ(recording->reads, c.reads) << c.what;
    }
}

TEST_F(MovingMedian, Kind1ReadsOnlyStatus2) {
    history(601, 6, 1, 0);
    history(601, 6, 7, 2);
    history(601, 6, 13, 1);
    history(601, 6, 19, 3);
    const auto parsing = packet_with({{"SPEED", 12.0f}}, 1);
    average(*parsing, 10);
    EXPECT_EQ(written(601), 6);
    EXPECT_EQ(middle(601, 12), 9.5);
    EXPECT_EQ(param_middle(*parsing, "SPEED"), 9.5f);
}

TEST_F(MovingMedian, RowsLeftInTheScratchTableDoNotJoin) {
    // A job that failed midway in the same transaction left rows in the
    // connection's scratch table for samples this job does not write.
    history(601, 12);
    std::vector<std::string> times;
    recording->getValue("SELECT receipt_date::text FROM result_base WHERE visualization_id = 601 AND value <= 2",
                        times);
    ASSERT_EQ(times.size(), 2u);
    std::vector<result_temp> left;
    for (const std::string& time : times) left.push_back({601, time, -1});
    recording->begin_work();
    recording->writeResultTmp(left);
    const auto parsing = packet_with({{"SPEED", 12.0f}});
    average(*parsing, 10);
    recording->commit_work();
    EXPECT_EQ(written(601), 10);
    EXPECT_TRUE(std::isnan(middle(601, 1)));
    EXPECT_TRUE(std::isnan(middle(601, 2)));
    EXPECT_EQ(recording->getValueInt("SELECT count(*) FROM result_temp"), 0);
}

TEST_F(MovingMedian, LatestValuesOfEachKind) {
    const auto parsing = packet_with({{"SPEED", 1.0f}, {"FRM", 2.0f}});
    JobValues values;
    values.middle = {{"SPEED", 2500000.0}, {"FRM", -1000000.0}};
    values.trend = {{"SPEED", 7.0}};
    values.monotone = {{"FRM", std::nan("")}};
    updateLatest(parsing->results[0], values);
    const auto& params = parsing->results[0].params;
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].name_param, "FRM");
    EXPECT_EQ(params[0].middle, -1000000.0f);
    EXPECT_TRUE(std::isnan(params[0].trend));
    EXPECT_TRUE(std::isnan(params[0].monotone));
    EXPECT_TRUE(std::isnan(params[1].middle));
    EXPECT_EQ(params[1].trend, 7.0f);
    EXPECT_TRUE(std::isnan(params[1].monotone));
}

TEST_F(MovingMedian, JobsOnTwoConnectionsAtOnce) {
    history(601, 40);
    history(602, 40);
    const auto job = [this](int visualization, const char* name) {
        PrintLog quiet(false, false, "");
        WorkPostgreSQL own("", database.name(), "", "", &quiet);
        for (int round = 0; round < 15; ++round) {
            Middle2 median(&own, 1, {name}, &quiet, 10 + round, {{name, visualization}}, 0);
            median.calculateMiddle2();
            median.write();
        }
    };
    std::thread first(job, 601, "SPEED");
    std::thread second(job, 602, "FRM");
    first.join();
    second.join();
    for (const int visualization : {601, 602}) {
        EXPECT_EQ(written(visualization), 24);
        for (int k = 17; k <= 40; ++k) EXPECT_EQ(middle(visualization, k), k - 4.5) << visualization << " " << k;
    }
    EXPECT_EQ(database.exec("SELECT * FROM result_temp").size(), 0u);
}

}  // namespace
