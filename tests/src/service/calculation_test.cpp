#include "service/Calculation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log/PrintLog.h"
#include "storage/WorkPostgreSQL.h"
#include "support/test_database.h"

namespace {

class CalculationTest : public testing::Test {
protected:
    CalculationTest() : log(false, false, ""), storage("", db.name(), "", "", &log) {}

    // Stores `settings` in row 1 and re-reads them, keeping standard output quiet.
    std::string apply(Calculation& instance, const std::string& settings) {
        db.exec("UPDATE vsk_calculation SET settings=" + db.connection().quote(settings) + " WHERE id=1");
        testing::internal::CaptureStdout();
        instance.readVskSettings();
        return testing::internal::GetCapturedStdout();
    }

    TestDatabase db;
    PrintLog log;
    WorkPostgreSQL storage;
};

}  // namespace

TEST_F(CalculationTest, NewInstanceIsInsertedWithTheDefaults) {
    Calculation instance(&storage, 4);
    EXPECT_TRUE(instance.initCalculation("10.1.2.3"));
    const pqxx::result row = db.exec("SELECT ip, lag, settings FROM vsk_calculation WHERE id=4");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0].as<std::string>(), "10.1.2.3");
    EXPECT_EQ(row[0][1].as<int>(), 0);
    EXPECT_TRUE(row[0][2].is_null());
    EXPECT_TRUE(instance.enableCalcSource(123));
    EXPECT_EQ(instance.getIntervalAnalyzeModule(), 1200000);
    EXPECT_EQ(instance.getIntervalControlTask(), 300000);
    EXPECT_FALSE(instance.getLog());
    EXPECT_EQ(instance.getMiddle(), 0);

    instance.setVersion("{ \"vsk\" : \"130b\"}");
    instance.updateCalc(5, 17, "2026-3-5-7-4-9");
    const pqxx::result progress = db.exec("SELECT version, lag, last_calculated, sync_time FROM vsk_calculation");
    EXPECT_EQ(progress[0][0].as<std::string>(), "{ \"vsk\" : \"130b\"}");
    EXPECT_EQ(progress[0][1].as<int>(), 5);
    EXPECT_EQ(progress[0][2].as<int>(), 17);
    EXPECT_EQ(progress[0][3].as<std::string>(), "2026-03-05 07:04:09");
}

TEST_F(CalculationTest, ExistingInstanceGetsTheAddressAndReadsItsSettings) {
    db.exec("INSERT INTO vsk_calculation (id, ip, lag, settings) VALUES "
            "(1, 'old', 3, '{\"calc_source\": 2, \"remainder\": 1, \"log\": true, \"middle\": 50}'),"
            "(2, 'other', 0, NULL)");
    Calculation instance(&storage, 1);
    instance.initCalculation("10.0.0.9");
    EXPECT_EQ(db.exec("SELECT ip FROM vsk_calculation WHERE id=1")[0][0].as<std::string>(), "10.0.0.9");
    EXPECT_EQ(db.exec("SELECT ip FROM vsk_calculation WHERE id=2")[0][0].as<std::string>(), "other");
    EXPECT_EQ(db.exec("SELECT count(*) FROM vsk_calculation")[0][0].as<int>(), 2);
    EXPECT_TRUE(instance.getLog());
    EXPECT_EQ(instance.getMiddle(), 50);
    EXPECT_TRUE(instance.enableCalcSource(7));
    EXPECT_FALSE(instance.enableCalcSource(8));
}

TEST_F(CalculationTest, SettingsChangeOnlyTheKeysPresent) {
    db.exec("INSERT INTO vsk_calculation (id, ip, lag) VALUES (1, '', 0)");
    Calculation instance(&storage, 1);
    EXPECT_EQ(apply(instance, R"({"log": true, "analyze_module": 0, "control_task": 600, "kafka_client_id": 7,
                                  "kafka_topic": "results", "kafka_enable": true, "middle": 3})"),
              "");
    EXPECT_TRUE(instance.getLog());
    EXPECT_EQ(instance.getIntervalAnalyzeModule(), 0);
    EXPECT_EQ(instance.getIntervalControlTask(), 600000);
    EXPECT_EQ(instance.kafka_client_id, 7);
    EXPECT_EQ(instance.kafka_topic, "results");
    EXPECT_TRUE(instance.kafka_enable);
    EXPECT_EQ(instance.getMiddle(), 5);  // the window's limits hold here too

    // Removing a key leaves its value; a key of another kind is ignored.
    apply(instance, R"({"control_task": 2.5, "log": 0, "analyze_module": "60"})");
    EXPECT_TRUE(instance.getLog());
    EXPECT_EQ(instance.getIntervalControlTask(), 2000);
    EXPECT_EQ(instance.getIntervalAnalyzeModule(), 0);
    apply(instance, R"({"log": false, "analyze_module": 99999999, "middle": 20000})");
    EXPECT_FALSE(instance.getLog());
    EXPECT_EQ(instance.getIntervalAnalyzeModule(), 2147483647);  // saturated, not overflowed
    EXPECT_EQ(instance.getMiddle(), 10000);

    // A text that does not parse changes nothing and says so.
    EXPECT_EQ(apply(instance, "not json"), "failed to parse vsk settings\n");
    EXPECT_EQ(instance.getMiddle(), 10000);
    // No settings, as a new instance row has: a good start says nothing.
    db.exec("UPDATE vsk_calculation SET settings=NULL WHERE id=1");
    testing::internal::CaptureStdout();
    instance.readVskSettings();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(instance.getMiddle(), 10000);
}

TEST_F(CalculationTest, SourcePartition) {
    db.exec("INSERT INTO vsk_calculation (id, ip, lag) VALUES (1, '', 0)");
    struct Case {
        const char* settings;
        std::vector<int64_t> selected;
    };
    const std::vector<int64_t> sources{0, 1, 2, 3, 4, 7, 12, 15, -2};
    const Case cases[] = {
        {R"({"calc_source": 0})", {0, 1, 2, 3, 4, 7, 12, 15, -2}},
        {R"({"calc_source": 3, "remainder": 1})", {1, 4, 7}},
        {R"({"calc_source": 3, "remainder": 3})", {}},
        {R"({"calc_source": 3, "remainder": -2})", {-2}},
        {R"({"calc_source": 1, "source": [12, 15]})", {12, 15}},
        {R"({"calc_source": -1})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Calculation instance(&storage, 1);
        apply(instance, c.settings);
        std::vector<int64_t> selected;
        for (int64_t source : sources)
            if (instance.enableCalcSource(source)) selected.push_back(source);
        EXPECT_EQ(selected, c.selected);
    }
    Calculation listed(&storage, 1);
    apply(listed, R"({"calc_source": 1})");
    EXPECT_FALSE(listed.enableCalcSource(12));
}

// The keys of the partition apply at the next re-read when they are removed
// or their list is emptied, as a restart would read them; the other keys
// keep their values.
TEST_F(CalculationTest, RemovedPartitionKeysApplyAtTheNextReRead) {
    db.exec("INSERT INTO vsk_calculation (id, ip, lag) VALUES (1, '', 0)");
    Calculation instance(&storage, 1);
    apply(instance, R"({"calc_source": 1, "source": [12, 15], "missing_id_wait": 3, "middle": 7})");
    EXPECT_EQ(instance.share(), (SourceShare{false, {12, 15}, 0, 0}));
    EXPECT_EQ(instance.missing_id_wait(), 3000);

    apply(instance, R"({"calc_source": 1, "source": []})");
    EXPECT_EQ(instance.share(), SourceShare{});
    EXPECT_FALSE(instance.enableCalcSource(12));
    apply(instance, R"({"calc_source": 4, "remainder": 3})");
    EXPECT_EQ(instance.share(), (SourceShare{false, {}, 4, 3}));
    apply(instance, R"({"calc_source": 4})");
    EXPECT_EQ(instance.share(), (SourceShare{false, {}, 4, 0}));
    apply(instance, R"({"log": false})");
    EXPECT_EQ(instance.share(), SourceShare::all());
    EXPECT_EQ(instance.missing_id_wait(), 3000);
    EXPECT_EQ(instance.getMiddle(), 7);
}

TEST(SourceShareText, NamesTheShareForTheLog) {
    EXPECT_EQ(SourceShare::all().text(), "every source");
    EXPECT_EQ((SourceShare{false, {7001, 7002}, 0, 0}).text(), "sources 7001, 7002");
    EXPECT_EQ((SourceShare{false, {}, 4, 1}).text(), "sources with id % 4 = 1");
    EXPECT_EQ(SourceShare{}.text(), "no source");
}
