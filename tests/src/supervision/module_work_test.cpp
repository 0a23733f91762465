// Connectivity supervision against a real database. Every stored time is
// computed from the server's clock in UTC, the clock the supervisor reads.
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "adapters/module_registry.h"
#include "log/PrintLog.h"
#include "storage/WorkPostgreSQL.h"
#include "supervision/ModuleWork.h"
#include "support/test_database.h"

namespace {

// Organization org1 with one node; the codes of the supervision shown in the
// message list; an aggregate running with two control points.
constexpr const char* kPlant = R"SQL(
INSERT INTO organization_object (alias_name, utc_value, connection_status) VALUES
    ('org1', 'UTC+0:00', 0), ('org2', 'UTC+0:00', 0);
INSERT INTO observed_node (id, organization_alias) VALUES (1, 'org1'), (2, 'org2');
INSERT INTO list_of_messages (code, visible) VALUES
    ('1', true), ('8', true), ('2', true), ('9', true), ('12', true), ('24', true), ('25', true);
INSERT INTO aggregate (id, node_id, name, mode) VALUES (1, 1, 'Pump', 1);
INSERT INTO control_point (id, aggregate_id) VALUES (100, 1), (101, 1);
)SQL";

std::string utcNowMinus(const std::string& interval) {
    return "(now() AT TIME ZONE 'UTC') - INTERVAL '" + interval + "'";
}

class ModuleWorkTest : public ::testing::Test {
protected:
    ModuleWorkTest() : log(false, false, ""), storage("", db.name(), "", "", &log) { db.exec(kPlant); }

    // A sync-time gateway (control 1) or data gateway (control 2) of a node.
    void addGateway(int id, int node, int control, const std::string& sync_time, int status) {
        db.exec("INSERT INTO gateway (id, node_id, sync_time, connection_status_control, "
                "connection_status) VALUES (" +
                std::to_string(id) + ", " + std::to_string(node) + ", " + sync_time + ", " + std::to_string(control) +
                ", " + std::to_string(status) + ")");
    }
    void setSync(int gateway, const std::string& sync_time) {
        db.exec("UPDATE gateway SET sync_time = " + sync_time + " WHERE id = " + std::to_string(gateway));
    }
    // A module with its two active links (channels id and id+1 to control
    // points 100 and 101) and one inactive link.
    void addModule(int id, long source, int type, const std::string& gateway, long period, int status = 0) {
        db.exec("INSERT INTO module (id, source, type_module, gateway_id, broadcasting_period, "
                "connection_status) VALUES (" +
                std::to_string(id) + ", " + std::to_string(source) + ", " + std::to_string(type) + ", " + gateway +
                ", " + std::to_string(period) + ", " + std::to_string(status) + ")");
        const std::string ch = std::to_string(id * 10);
        const std::string ch2 = std::to_string(id * 10 + 1);
        const std::string src = std::to_string(source);
        db.exec("INSERT INTO channel (id, source) VALUES (" + ch + ", " + src + "), (" + ch2 + ", " + src +
                ");"
                "INSERT INTO channel_contol_point VALUES (" +
                ch + ", 100, true), (" + ch2 + ", 101, true), (" + ch2 + ", 100, false)");
    }
    void addPacket(int id, long source, const std::string& receipt) {
        db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date) VALUES (" +
                std::to_string(id) + ", " + std::to_string(source) + ", 9, 1, " + receipt + ")");
    }

    int count(const std::string& sql) { return db.exec(sql)[0][0].as<int>(); }
    int notifications(const std::string& where) { return count("SELECT COUNT(*) FROM notification WHERE " + where); }
    int connection(const std::string& table, int id) {
        return count("SELECT connection_status FROM " + table + " WHERE id = " + std::to_string(id));
    }
    int organization(const std::string& alias) {
        return count("SELECT connection_status FROM organization_object WHERE alias_name = '" + alias + "'");
    }

    TestDatabase db;
    PrintLog log;
    WorkPostgreSQL storage;
    const ModuleTypes types = module_registry();
};

// The supervisor compares whole seconds of its clock with stored times: start
// a timed pass early in a second so that it ends in the same second.
void startOfSecond() {
    using namespace std::chrono;
    while (duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000 > 300) {
        std::this_thread::sleep_for(milliseconds(20));
    }
}

TEST_F(ModuleWorkTest, SyncGatewaysAreJudgedByTheAgeOfTheirSynchronisation) {
    // The 1,200 s boundary is judged to the second: when a busy machine lets
    // the clock pass into the next second between the inserts and the
    // judgement, the case is set up again, as often as that takes.
    std::unique_ptr<ModuleWork> pass;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);;) {
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "no judgement within the second of its set-up";
        db.exec("DELETE FROM notification; DELETE FROM gateway WHERE id BETWEEN 10 AND 14");
        db.exec("INSERT INTO notification (gateway_id, type_message_id, status, organization_alias, "
                "message_code, date_of_creation) VALUES (14, 4, 0, 'org1', '2', " +
                utcNowMinus("1 hour") + ")");
        startOfSecond();
        const std::time_t second = std::time(nullptr);
        const std::string now = "date_trunc('second', now() AT TIME ZONE 'UTC')";
        addGateway(10, 1, 1, now + " - INTERVAL '1200 seconds'", 0);
        addGateway(11, 1, 1, now + " - INTERVAL '1201 seconds'", 0);
        addGateway(12, 1, 1, now + " - INTERVAL '946000001 seconds'", 0);
        addGateway(13, 1, 1, "NULL", 0);
        addGateway(14, 1, 1, now, 1);
        pass = std::make_unique<ModuleWork>(&storage, &log, types);
        pass->analyze_gateway();
        if (std::time(nullptr) == second) break;
    }
    ModuleWork& work = *pass;

    EXPECT_EQ(notifications("gateway_id = 10"), 0);
    EXPECT_EQ(connection("gateway", 10), 0);

    EXPECT_EQ(notifications("gateway_id = 11 AND message_code = '2' AND status = 0 AND "
                            "type_message_id = 4 AND organization_alias = 'org1' AND source IS NULL"),
              1);
    EXPECT_EQ(notifications("gateway_id = 11"), 1);
    EXPECT_EQ(connection("gateway", 11), 1);

    for (int implausible : {12, 13}) {
        const std::string g = "gateway_id = " + std::to_string(implausible);
        EXPECT_EQ(notifications(g + " AND message_code = '12' AND status = 1"), 1) << implausible;
        EXPECT_EQ(notifications(g), 1) << implausible;
        EXPECT_EQ(connection("gateway", implausible), 0) << implausible;
    }

    EXPECT_EQ(notifications("gateway_id = 14 AND message_code = '9' AND status = 1"), 1);
    EXPECT_EQ(notifications("gateway_id = 14 AND message_code = '2' AND status = 0"), 0);
    EXPECT_EQ(connection("gateway", 14), 0);

    // A lost gateway stays lost without a second notification the same day.
    work.analyze_gateway();
    EXPECT_EQ(notifications("gateway_id = 11"), 1);
    EXPECT_EQ(connection("gateway", 11), 1);
}

TEST_F(ModuleWorkTest, OrganizationIsLostOnlyWhenAllItsSyncGatewaysAre) {
    addGateway(20, 2, 1, utcNowMinus("1 hour"), 0);
    addGateway(21, 2, 1, utcNowMinus("1 minute"), 0);
    ModuleWork work(&storage, &log, types);
    // Gateway statuses are read at the start of a pass, so every change is
    // judged for the organization one pass later.
    auto settle = [&] {
        work.analyze_gateway();
        work.analyze_gateway();
    };
    const std::string org = "organization_alias = 'org2' AND type_message_id = 5 AND ";

    settle();  // one of two lost
    EXPECT_EQ(connection("gateway", 20), 1);
    EXPECT_EQ(notifications(org + "message_code IN ('24', '25')"), 0);
    EXPECT_EQ(organization("org2"), 0);

    setSync(21, utcNowMinus("2 hours"));
    settle();  // both lost
    EXPECT_EQ(notifications(org + "message_code = '24' AND status = 0 AND gateway_id IS NULL"), 1);
    EXPECT_EQ(organization("org2"), 1);
    EXPECT_EQ(work.organization_status("org2"), 1);

    setSync(21, utcNowMinus("1 minute"));
    settle();  // one back
    EXPECT_EQ(notifications(org + "message_code = '25' AND status = 1"), 1);
    EXPECT_EQ(notifications(org + "message_code = '24' AND status = 0"), 0);
    EXPECT_EQ(notifications(org + "message_code = '24'"), 1);
    EXPECT_EQ(organization("org2"), 0);
    EXPECT_EQ(organization("org1"), 0);  // an organization without sync gateways is never judged
}

TEST_F(ModuleWorkTest, DataGatewayIsLostWhenEveryModuleIsSilentForOnePeriod) {
    addGateway(30, 1, 2, "NULL", 0);
    addModule(1, 5001, 2, "30", 10);
    addModule(2, 5002, 2, "30", 10);
    addModule(3, 5003, 2, "30", 10);
    addPacket(1, 5001, utcNowMinus("15 minutes"));
    addPacket(2, 5002, utcNowMinus("11 minutes"));
    addPacket(3, 5003, utcNowMinus("9 minutes"));
    ModuleWork work(&storage, &log, types);

    work.analyze_gateway();  // the last module sent within its period
    EXPECT_EQ(connection("gateway", 30), 0);
    EXPECT_EQ(notifications("gateway_id = 30"), 0);

    db.exec("UPDATE param_info SET receipt_date = " + utcNowMinus("12 minutes") + " WHERE id = 3");
    work.analyze_gateway();
    EXPECT_EQ(connection("gateway", 30), 1);
    EXPECT_EQ(work.data_gateways().at(0).connection_status, 1);
    EXPECT_EQ(notifications("gateway_id = 30 AND message_code = '2' AND status = 0"), 1);

    addPacket(4, 5002, utcNowMinus("1 minute"));
    work.analyze_gateway();
    EXPECT_EQ(connection("gateway", 30), 0);
    EXPECT_EQ(notifications("gateway_id = 30 AND message_code = '9' AND status = 1"), 1);
    EXPECT_EQ(notifications("gateway_id = 30 AND message_code = '2' AND status = 0"), 0);
}

TEST_F(ModuleWorkTest, ModuleSilentForTwoPeriodsIsLostAndRestoredWhenDataReturn) {
    addGateway(40, 1, 1, utcNowMinus("1 minute"), 0);
    addModule(1, 7001, 9, "40", 10);  // last packet 25 minutes ago: lost
    addModule(2, 7002, 9, "40", 10);  // last packet 15 minutes ago: connected
    addModule(3, 7003, 9, "40", 0);   // no period: never judged
    addPacket(1, 7001, utcNowMinus("25 minutes"));
    addPacket(2, 7002, utcNowMinus("15 minutes"));
    ModuleWork work(&storage, &log, types);
    work.analyze();

    const std::string lost = "source = 7001 AND message_code = '1' AND status = 0 AND "
                             "type_message_id = 4 AND organization_alias = 'org1' AND ";
    EXPECT_EQ(notifications(lost + "channel_id = 10 AND control_point_id = 100"), 1);
    EXPECT_EQ(notifications(lost + "channel_id = 11 AND control_point_id = 101"), 1);
    EXPECT_EQ(notifications("source = 7001"), 2);  // the inactive link raises nothing
    EXPECT_EQ(connection("module", 1), 1);
    EXPECT_EQ(count("SELECT mode FROM aggregate WHERE id = 1"), 0);
    EXPECT_EQ(work.module_states().at(7001), 0);  // held as lost from the next pass on

    EXPECT_EQ(notifications("source = 7002"), 0);
    EXPECT_EQ(connection("module", 2), 0);
    EXPECT_EQ(work.module_states().count(7003), 0u);

    work.analyze();
    EXPECT_EQ(work.module_states().at(7001), 1);
    EXPECT_EQ(notifications("source = 7001"), 2);

    addPacket(3, 7001, utcNowMinus("1 minute"));
    work.analyze();
    EXPECT_EQ(notifications("source = 7001 AND message_code = '8' AND status = 1 AND "
                            "channel_id = 10 AND control_point_id = 100"),
              1);
    EXPECT_EQ(notifications("source = 7001 AND message_code = '8' AND status = 1 AND "
                            "channel_id = 11 AND control_point_id = 101"),
              1);
    EXPECT_EQ(notifications("source = 7001 AND message_code = '1' AND status = 0"), 0);
    EXPECT_EQ(notifications("source = 7001 AND message_code = '1' AND status = 1"), 2);
    EXPECT_EQ(connection("module", 1), 0);
    EXPECT_EQ(work.module_states().at(7001), 0);
}

TEST_F(ModuleWorkTest, PacketOfALostModuleMarksItConnected) {
    addModule(1, 7001, 2, "NULL", 10, 1);
    db.exec("INSERT INTO notification (source, type_message_id, status, channel_id, "
            "control_point_id, message_code, date_of_creation) VALUES (7001, 4, 0, 10, 100, '1', " +
            utcNowMinus("1 hour") + ")");
    ModuleWork work(&storage, &log, types);
    work.restore_module_states({{7001, 1}});

    work.setConnectionStatusModule(7001, 1);
    EXPECT_EQ(connection("module", 1), 0);
    EXPECT_EQ(work.module_states().at(7001), 0);
    EXPECT_EQ(notifications("source = 7001 AND message_code = '8'"), 2);
    // A module without organization: its "1" is closed all the same.
    EXPECT_EQ(notifications("source = 7001 AND message_code = '1' AND status = 0"), 0);
}

TEST_F(ModuleWorkTest, ModuleLostWithItsGatewayIsRestoredWithoutNotification) {
    addGateway(50, 1, 1, utcNowMinus("2 hours"), 1);
    addModule(1, 7001, 2, "50", 10);
    addPacket(1, 7001, utcNowMinus("1 minute"));
    ModuleWork work(&storage, &log, types);
    work.analyze_gateway();
    work.analyze();
    EXPECT_EQ(connection("module", 1), 2);
    EXPECT_EQ(notifications("source = 7001"), 0);
    work.analyze();
    EXPECT_EQ(work.module_states().at(7001), 2);

    // Back through a processed packet ...
    work.setConnectionStatusModule(7001, 2);
    EXPECT_EQ(connection("module", 1), 0);
    EXPECT_EQ(work.module_states().at(7001), 0);

    // ... or through the module pass once the gateway is back.
    db.exec("UPDATE module SET connection_status = 2 WHERE id = 1");
    setSync(50, utcNowMinus("1 minute"));
    work.analyze_gateway();  // gateway restored, still listed as lost in this pass
    work.analyze_gateway();
    work.analyze();
    EXPECT_EQ(connection("module", 1), 0);
    EXPECT_EQ(work.module_states().at(7001), 0);
    EXPECT_EQ(notifications("source = 7001"), 0);
}

TEST_F(ModuleWorkTest, LargeBroadcastingPeriodDoesNotOverflowTheWindow) {
    // Twice this period is beyond the 32-bit range.
    addModule(1, 7001, 2, "NULL", 1073741824);
    addPacket(1, 7001, utcNowMinus("1 day"));
    ModuleWork work(&storage, &log, types);
    work.analyze();
    EXPECT_EQ(connection("module", 1), 0);
    EXPECT_EQ(notifications("source = 7001"), 0);
}

}  // namespace
