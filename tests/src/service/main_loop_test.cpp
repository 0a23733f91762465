#include "service/main_loop.h"

#include <functional>

#include "pipeline/run_packet.h"
#include "service/packet_tries.h"
#include "storage/fault_hook.h"

#include "support/loop_fixture.h"
#include "support/occurrences.h"

namespace {

class MainLoopTest : public LoopFixture {
protected:
    std::string processed() {
        return plant.text("SELECT string_agg(DISTINCT param_info_id::text, ',') FROM math_history");
    }
};

}  // namespace

TEST_F(MainLoopTest, LostConnectionRepeatsThePassWithTheSameId) {
    for (int id : {1, 2, 3}) plant.telemetry(id, 1 - id / 100.0);
    MainLoop loop(services(), options(), 1, 0);
    ASSERT_TRUE(loop.pass());
    EXPECT_EQ(loop.current_id(), 2);

    terminateStorageSession();
    ASSERT_TRUE(loop.pass());
    EXPECT_EQ(loop.current_id(), 2);
    EXPECT_NE(mainLog().find("error connect, pause: 0c\n"), std::string::npos);
    EXPECT_NE(errorLog().find("  error: broken_connection\n"), std::string::npos) << errorLog();

    ASSERT_TRUE(loop.pass());
    ASSERT_TRUE(loop.pass());
    EXPECT_EQ(loop.current_id(), 4);
    EXPECT_EQ(processed(), "1,2,3");
}

// A connection lost at any statement of the loop (the storage's fault hook
// ends its own session right after the k-th round trip; the first five are
// its scratch table and the supervisor's two readings, each prepared and
// executed) rolls the packet in progress
// back, with what it changed in memory: after the reconnect the packet is
// stored once and completely, and its module, held as lost, is recovered
// once.
TEST_F(MainLoopTest, LostConnectionInThePacketStoresItOnceAfterTheReconnect) {
    plant.db.exec("INSERT INTO list_of_messages (code, visible) VALUES ('8', true), ('27', true)");
    for (int k = 6;; ++k) {
        SCOPED_TRACE("session ended after statement " + std::to_string(k));
        plant.db.exec("TRUNCATE param_info, math_history, result_base, notification; "
                      "UPDATE module SET connection_status = 1; UPDATE vsk_calculation SET last_calculated = NULL");
        plant.telemetry(1, 0.5);
        WorkPostgreSQL storage("", plant.db.name(), "", "", &log, kPauses,
                               storage::FaultHook(storage::FaultHook::Action::disconnect, k));
        Calculation instance(&storage, 1);
        ModuleWork supervisor(&storage, &log, types);
        supervisor.restore_module_states({{ServicePlant::kSource, 1}});
        const auto before = errorLog().size();
        MainLoop loop(PacketServices{&storage, &log, &instance, &supervisor, &types}, options(2), 1, 0);
        loop.run();

        EXPECT_EQ(processed(), "1");
        EXPECT_EQ(plant.count("SELECT count(*) FROM result_base WHERE param_info_id = 1"), 4);
        EXPECT_EQ(plant.count("SELECT count(*) FROM notification WHERE message_code = '8'"), 1);
        EXPECT_EQ(plant.count("SELECT count(*) FROM notification WHERE message_code = '27'"), 0);
        EXPECT_EQ(plant.count("SELECT connection_status FROM module WHERE source = 7001"), 0);
        EXPECT_EQ(plant.count("SELECT last_calculated FROM vsk_calculation"), 1);
        // Past the run's last statement the connection is not lost any more.
        if (errorLog().size() == before) {
            EXPECT_GT(k, 20);
            break;
        }
        EXPECT_NE(errorLog().find("  error: broken_connection\n", before), std::string::npos);
    }
}

// The storage losing its connection with the answer to its first commit,
// which the server has made.
class LostCommitAnswer : public TestStorage {
public:
    LostCommitAnswer(const std::string& name, PrintLog* log, storage::Pauses pause)
        : TestStorage("", name, "", "", log, pause) {}
    void commit_work() override {
        TestStorage::commit_work();
        if (++commits_ == 1) getValueInt("SELECT pg_terminate_backend(pg_backend_pid())");
    }

private:
    int commits_ = 0;
};

// A packet whose commit went unanswered is looked up after the reconnect:
// stored already, it is not processed again, and what it changed in memory
// stays.
TEST_F(MainLoopTest, PacketStoredBeforeALostAnswerIsNotProcessedAgain) {
    plant.db.exec("INSERT INTO list_of_messages (code, visible) VALUES ('8', true), ('27', true);"
                  "UPDATE module SET connection_status = 1");
    plant.telemetry(1, 0.5);
    LostCommitAnswer storage(plant.db.name(), &log, kPauses);
    Calculation instance(&storage, 1);
    ModuleWork supervisor(&storage, &log, types);
    supervisor.restore_module_states({{ServicePlant::kSource, 1}});
    MainLoop loop(PacketServices{&storage, &log, &instance, &supervisor, &types}, options(2), 1, 0);
    loop.run();
    EXPECT_NE(errorLog().find("  error: broken_connection\n"), std::string::npos);
    EXPECT_EQ(processed(), "1");
    EXPECT_EQ(plant.count("SELECT count(*) FROM result_base WHERE param_info_id = 1"), 4);
    EXPECT_EQ(plant.count("SELECT count(*) FROM notification WHERE message_code IN ('8', '27')"), 1);
    EXPECT_EQ(supervisor.module_state(ServicePlant::kSource), 0);
    const std::string text = mainLog();
    EXPECT_EQ(text.find("id_current: 1\n", text.find("id_current: 1\n") + 1), std::string::npos) << text;
}

// A statement error undoes that statement alone: what the packet wrote
// before it commits with the packet's progress.
TEST_F(MainLoopTest, StatementErrorKeepsWhatThePacketWroteBeforeIt) {
    for (int id : {1, 2}) plant.telemetry(id, 1 - id / 100.0);
    plant.db.exec("ALTER TABLE math_history ADD CONSTRAINT refuse_1 CHECK (param_info_id <> 1)");
    MainLoop loop(services(), options(2), 1, 0);
    EXPECT_FALSE(loop.pass());
    EXPECT_EQ(plant.count("SELECT count(*) FROM result_base WHERE param_info_id = 1"), 4);
    EXPECT_EQ(processed(), "");
    EXPECT_EQ(plant.count("SELECT last_calculated FROM vsk_calculation"), 1);
}

// A pass that reaches the stop id ends the loop at once, even when no newer
// packet exists.
TEST_F(MainLoopTest, StopIdEndsTheLoopWithoutTheIdlePause) {
    plant.telemetry(1, 0.5);
    MainLoop loop(services(), options(2), 1, 0);
    EXPECT_FALSE(loop.pass());
    EXPECT_EQ(processed(), "1");
    EXPECT_EQ(mainLog().find("pause:"), std::string::npos) << mainLog();
}

// A packet of the share at or after the stop id that arrives once the loop
// has caught up is left alone: the ids before it are passed (and recorded
// as passed) and the loop ends.
TEST_F(MainLoopTest, PacketAtTheStopIdIsLeftAlone) {
    plant.telemetry(1, 0.5);
    LoopOptions stop_at_3 = options(3);
    stop_at_3.source_filter = ServicePlant::kSource;
    MainLoop loop(services(), stop_at_3, 1, 0);
    ASSERT_TRUE(loop.pass());
    ASSERT_TRUE(loop.pass());  // caught up
    plant.telemetry(2, 0.4);
    plant.telemetry(3, 0.3);
    plant.db.exec("UPDATE param_info SET source = 9999 WHERE id = 2");
    EXPECT_FALSE(loop.pass());
    EXPECT_EQ(processed(), "1");
    EXPECT_EQ(loop.current_id(), 3);
    EXPECT_EQ(plant.count("SELECT last_calculated FROM vsk_calculation"), 2);
}

// The packets of a source taken from another instance that had dealt with
// them only up to a point below this instance's progress are caught up on
// live, as new packets: their ids lie below the progress, yet they were
// never processed.
TEST_F(MainLoopTest, CaughtUpPacketsRunLive) {
    // Packet 2 is two days ahead: a live run refuses it with "13", a
    // reprocessing run checks no receipt time.
    for (int id : {1, 2, 3}) plant.telemetry(id, id == 2 ? -48 : 1 - id / 100.0);
    plant.db.exec("UPDATE vsk_calculation SET last_calculated = 3; "
                  "INSERT INTO source_owner (source, instance_id, passed_to, catch_up_to) VALUES (7001, NULL, 1, 1)");
    MainLoop loop(services(), options(4), 4, 3);
    loop.run();
    EXPECT_EQ(processed(), "3");
    EXPECT_EQ(plant.text("SELECT string_agg(message_code || ':' || source, ',') FROM notification"), "13:7001");
    EXPECT_EQ(plant.text("SELECT concat_ws(':', instance_id, passed_to, catch_up_to) FROM source_owner"), "1:3:3");
    EXPECT_NE(mainLog().find("source 7001 taken after packet 1, catching up to packet 3\n"), std::string::npos)
        << mainLog();
}

TEST_F(MainLoopTest, PacketErrorsSkipOnlyThatPacket) {
    struct Case {
        const char* what;
        std::function<void(ServicePlant&)> break_packet_2;
        const char* record;
    };
    const Case cases[] = {
        {"statement error",
         [](ServicePlant& p) {
             p.db.exec("ALTER TABLE math_history ADD CONSTRAINT refuse_2 CHECK (param_info_id <> 2)");
         },
         " : id= 2  error: sql_error\n"},
        {"other error", [](ServicePlant& p) { p.db.exec("UPDATE param_info SET param_settings='x' WHERE id=2"); },
         " : id= 2  error: exception\n"},
        // Conversion errors name the field and the text that failed.
        {"telemetry field beyond 32 bits",
         [](ServicePlant& p) { p.db.exec("UPDATE param_info SET tu_error='23;99999999999;1;36' WHERE id=2"); },
         " : id= 2  error: exception\n"
         "telemetry field 2 (RSSI) of packet 2 is not a 32-bit number: '99999999999'\n"},
        {"settings value not a number",
         [](ServicePlant& p) {
             p.db.exec(R"(UPDATE param_info SET param_settings='[{"name_param": "fd", "value": "2000"}]' WHERE id=2)");
         },
         " : id= 2  error: exception\n"
         "settings entry 1 ('fd'): value is not a number: '\"2000\"'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plant.db.exec("TRUNCATE param_info, math_history, result_base; "
                      "ALTER TABLE math_history DROP CONSTRAINT IF EXISTS refuse_2");
        for (int id : {1, 2, 3}) plant.telemetry(id, 1 - id / 100.0);
        c.break_packet_2(plant);
        MainLoop loop(services(), options(4), 1, 0);
        loop.run();
        EXPECT_EQ(loop.current_id(), 4);
        EXPECT_EQ(processed(), "1,3");
        EXPECT_NE(errorLog().find(c.record), std::string::npos) << errorLog();
    }
    EXPECT_NE(errorLog().find("skip current id\n"), std::string::npos);
}

TEST_F(MainLoopTest, ErrorOutsideThePacketSkipsNoId) {
    plant.telemetry(1, 0.5);
    plant.db.exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                  "LANGUAGE plpgsql;"
                  "CREATE TRIGGER refuse BEFORE UPDATE ON vsk_calculation FOR EACH ROW EXECUTE FUNCTION refuse()");
    MainLoop loop(services(), options(2), 1, 0);
    ASSERT_TRUE(loop.pass());
    ASSERT_TRUE(loop.pass());
    EXPECT_EQ(loop.current_id(), 1);
    EXPECT_NE(errorLog().find(" : id= 1  error: exception\n"), std::string::npos) << errorLog();
    EXPECT_EQ(errorLog().find("skip current id"), std::string::npos) << errorLog();

    plant.db.exec("DROP TRIGGER refuse ON vsk_calculation");
    EXPECT_FALSE(loop.pass());
    EXPECT_EQ(processed(), "1");
}

TEST_F(MainLoopTest, OnlyAStatementErrorInThePacketLeadsToTheStopTest) {
    struct Case {
        const char* what;
        const char* break_packet_1;
        bool goes_on;           // the failing pass does not end the loop
        const char* processed;  // ids with results once the loop has ended
    };
    const Case cases[] = {
        // The pass ends normally: the current id has reached the stop id.
        {"statement error", "ALTER TABLE math_history ADD CONSTRAINT refuse_1 CHECK (param_info_id <> 1)", false, ""},
        // The pass ends in the error handler: the next pass runs untested.
        {"other error", "UPDATE param_info SET param_settings='x' WHERE id=1", true, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plant.db.exec("TRUNCATE param_info, math_history, result_base; "
                      "ALTER TABLE math_history DROP CONSTRAINT IF EXISTS refuse_1");
        plant.telemetry(1, 0.5);
        plant.telemetry(2, 0.4);
        plant.db.exec(c.break_packet_1);
        MainLoop loop(services(), options(2), 1, 0);
        const bool goes_on = loop.pass();
        EXPECT_EQ(goes_on, c.goes_on);
        EXPECT_EQ(loop.current_id(), 2);
        if (goes_on) loop.run();
        EXPECT_EQ(processed(), c.processed);
    }
}

TEST_F(MainLoopTest, FailedSettingsRefreshWaitsForItsNextMinute) {
    plant.telemetry(1, 0.5);
    // The settings cannot be read (a data error; a column that is gone would
    // end the service).
    plant.db.exec("ALTER TABLE vsk_calculation RENAME TO vsk_calculation_rows; "
                  "CREATE VIEW vsk_calculation AS SELECT id, ip, lag, sync_time, last_calculated, version, "
                  "(1 / (id - id))::text AS settings FROM vsk_calculation_rows");
    MainLoop loop(services(), options(2), 1, 0);
    ASSERT_TRUE(loop.pass());
    EXPECT_EQ(loop.current_id(), 1);
    EXPECT_NE(errorLog().find(" : id= 1  error: exception\n"), std::string::npos) << errorLog();

    // The same id again, without another refresh: the packet is processed.
    EXPECT_FALSE(loop.pass());
    EXPECT_EQ(processed(), "1");
}

TEST_F(MainLoopTest, ReprocessingChecksNoReceiptTime) {
    plant.telemetry(1, -48);
    plant.telemetry(2, -48);
    // Ids up to 1 were processed before: id 1 is reprocessed, id 2 is new.
    MainLoop loop(services(), options(3), 1, 1);
    loop.run();
    EXPECT_EQ(plant.count("SELECT count(*) FROM notification WHERE message_code='13'"), 1);
    EXPECT_EQ(processed(), "1");
}

TEST_F(MainLoopTest, SettingsRefreshAppliesTheWindowAndFileLogging) {
    plant.db.exec("UPDATE vsk_calculation SET settings='{\"middle\": 3, \"log\": true}'");
    MainLoop loop(services(), options(), 1, 0);
    ASSERT_TRUE(loop.pass());
    EXPECT_EQ(loop.window(), 5);
    EXPECT_NE(mainLog().find("pause: 0\n"), std::string::npos);
}

TEST(PacketTimeCheck, AcceptsUpToADayAhead) {
    const char* now = "2026-03-05 12:00:00";
    EXPECT_FALSE(receipt_time_implausible(now, "2026-03-06 12:00:00"));  // 86,400 s ahead
    EXPECT_TRUE(receipt_time_implausible(now, "2026-03-06 12:00:01"));   // 86,401 s ahead
    EXPECT_FALSE(receipt_time_implausible(now, "2026-03-05 12:00:00.999"));
    // 946,000,000 s behind is still plausible, one second more is not.
    EXPECT_FALSE(receipt_time_implausible("2000-01-01 0:0:0", "1970-01-08 22:13:20"));
    EXPECT_TRUE(receipt_time_implausible("2000-01-01 0:0:0", "1970-01-08 22:13:19"));
}

// The source filter overrides the partition of the settings; a lost module
// is marked connected again by a packet of it that the instance processes,
// and left to the instance that owns it otherwise.
TEST_F(MainLoopTest, SourceFilterOverridesThePartitionAndOwnLostModulesRecover) {
    plant.telemetry(1, 0.5);
    plant.telemetry(2, 0.4);
    plant.db.exec("UPDATE vsk_calculation SET settings='{\"log\": true, \"calc_source\": 1, \"source\": [5]}';"
                  "UPDATE module SET connection_status=1");
    supervisor.restore_module_states({{ServicePlant::kSource, 1}});

    LoopOptions filtered = options(2);
    filtered.source_filter = 9999;
    MainLoop other_source(services(), filtered, 1, 0);
    ASSERT_FALSE(other_source.pass());
    EXPECT_EQ(processed(), "");
    EXPECT_EQ(plant.count("SELECT connection_status FROM module WHERE source=7001"), 1);

    LoopOptions selected = options(3);
    selected.source_filter = ServicePlant::kSource;
    MainLoop this_source(services(), selected, 2, 0);
    ASSERT_FALSE(this_source.pass());
    EXPECT_EQ(processed(), "2");
    EXPECT_EQ(plant.count("SELECT connection_status FROM module WHERE source=7001"), 0);
    EXPECT_NE(mainLog().find("module : 1 : 7001 skip\n"), std::string::npos) << mainLog();
}

TEST_F(MainLoopTest, RejectedRawDataAreNamedInTheMainLog) {
    plant.measurement(1, 0);
    plant.measurement(2, 0);
    plant.db.exec("INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data) VALUES "
                  "(2, 2, 2, 'x', decode('010203', 'hex')), (2, 4, 2, 'T', decode('0100', 'hex'))");
    MainLoop loop(services(), options(3), 1, 0);
    loop.run();
    EXPECT_EQ(loop.current_id(), 3);
    EXPECT_NE(mainLog().find("raw data of packet 1: no rows in fu_raw\n"), std::string::npos) << mainLog();
    EXPECT_NE(mainLog().find("raw data of packet 2, row 'x' (form 2): 3 bytes, not a whole number of 2-byte "
                             "samples\n"),
              std::string::npos)
        << mainLog();
    EXPECT_EQ(mainLog().find("row 'T'"), std::string::npos) << mainLog();
    EXPECT_EQ(errorLog(), "");
}

// A packet of a source the equipment model in memory does not know has the
// model read again, though not twice within a second: a module added a
// second ago is processed like one added a day ago. The loops' pause scale
// stretches that second to an hour for one loop and shrinks it to nothing
// for the other, so that neither depends on how fast the machine is.
TEST_F(MainLoopTest, UnknownSourceHasTheModelReadAgainAtMostOnceASecond) {
    plant.telemetry(1, 0.5);
    LoopOptions within_the_second = options();
    within_the_second.timing.retry.scale = 3600;
    MainLoop loop(services(), within_the_second, 1, 0);
    ASSERT_TRUE(loop.pass());  // reads the model with the settings
    LoopOptions seconds_later = options();
    seconds_later.timing.retry.scale = 1e-9;
    MainLoop later(services(), seconds_later, 3, 0);
    ASSERT_TRUE(later.pass());  // reads the model with the settings; no packet 3 yet

    plant.add_second_module();
    plant.packet(2, 0, 0.4, "23;-70;1;36", ServicePlant::kSecondSource);
    ASSERT_TRUE(loop.pass());
    EXPECT_EQ(processed(), "1");
    EXPECT_NE(mainLog().find("no channels for module 7002\n"), std::string::npos) << mainLog();

    plant.packet(3, 0, 0.3, "23;-70;1;36", ServicePlant::kSecondSource);
    ASSERT_TRUE(later.pass());
    EXPECT_EQ(processed(), "1,3");
    EXPECT_EQ(plant.count("SELECT count(*) FROM result_base WHERE param_info_id = 3"), 4);
}

// A transient refusal rolls the packet back and runs it again after a
// pause, each repeat logged; after ten tries in a row the packet is given
// up as a data error would end it: what it wrote before the refused
// statement is kept with its progress, and the next packet runs.
TEST_F(MainLoopTest, TransientRefusalsRepeatThePacketUntilItIsGivenUp) {
    struct Case {
        const char* what;
        int refusals;  // of packet 2's processing record
        const char* processed;
    };
    const Case cases[] = {{"passing", 2, "1,2,3"}, {"lasting", 1000, "1,3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plant.db.exec("TRUNCATE param_info, math_history, result_base; DROP SEQUENCE IF EXISTS refusals CASCADE;"
                      "CREATE SEQUENCE refusals;"
                      "CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ BEGIN "
                      "IF NEW.param_info_id = 2 AND nextval('refusals') <= " +
                      std::to_string(c.refusals) +
                      " THEN RAISE EXCEPTION 'could not serialize access' USING ERRCODE = '40001'; END IF; "
                      "RETURN NEW; END $$ LANGUAGE plpgsql;"
                      "CREATE OR REPLACE TRIGGER refuse BEFORE INSERT ON math_history FOR EACH ROW "
                      "EXECUTE FUNCTION refuse()");
        for (int id : {1, 2, 3}) plant.telemetry(id, 1 - id / 100.0);
        const auto log_before = mainLog().size();
        MainLoop loop(services(), options(4), 1, 0);
        loop.run();
        EXPECT_EQ(processed(), c.processed);
        EXPECT_EQ(plant.count("SELECT count(*) FROM result_base WHERE param_info_id = 2"), 4);
        EXPECT_EQ(plant.count("SELECT last_calculated FROM vsk_calculation"), 3);
        const std::string text = mainLog().substr(log_before);
        EXPECT_EQ(occurrences(text, "retry in 0.02 s: 40001 could not serialize access\n"),
                  static_cast<size_t>(std::min(c.refusals, PacketTries::kTries - 1)))
            << text;
        const std::string given_up = "given up after 10 tries: 40001 could not serialize access\n";
        EXPECT_EQ(text.find(given_up) != std::string::npos, c.refusals >= PacketTries::kTries) << text;
        EXPECT_EQ(errorLog().find(given_up) != std::string::npos, c.refusals >= PacketTries::kTries);
    }
}
