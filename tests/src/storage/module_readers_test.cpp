// Readers of sensor modules, gateways and organizations.
#include "src/storage/storage_fixture.h"

namespace {

// Checks the readers of sensor modules, gateways and organizations. The fixture links
// organizations to nodes, and gateways and aggregates to those nodes. It links channels, by
// source, through control points to aggregates, so a module's source leads to its aggregate and
// organization. UTC texts lose their "UTC" prefix, and a text shorter than it reads as "". Gateway
// 3's node names an organization with no row, and gateway 4's node does not exist.
class ModuleReadersTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db_->exec("INSERT INTO organization_object (alias_name, utc_value, connection_status) VALUES "
                  "  ('plant', 'UTC+3:00', 1), ('mill', 'UT', NULL), ('yard', NULL, 0);"
                  "INSERT INTO observed_node (id, organization_alias) VALUES (1, 'plant'), (2, 'mill'), "
                  "  (3, 'nowhere');"
                  "INSERT INTO gateway (id, node_id, sync_time, connection_status_control, "
                  "  connection_status) VALUES (1, 1, '2026-03-05 07:04:09', 1, 0), "
                  "  (2, 2, NULL, 2, NULL), (3, 3, NULL, 1, 0), (4, 99, NULL, 1, 0);"
                  "INSERT INTO aggregate (id, node_id) VALUES (10, 1), (11, 2);"
                  "INSERT INTO control_point (id, aggregate_id) VALUES (6, 10), (7, 11);"
                  "INSERT INTO channel (id, source) VALUES (1, 100), (2, 100), (3, 200);"
                  "INSERT INTO channel_contol_point VALUES (1, 6, true), (3, 7, false)");
    }

    // The defaults are distinct from any fixture value, so a field the reader never writes keeps
    // 7, 0, false or "keep".
    struct ModuleValues {
        unsigned int config = 7;
        int type = 0, gateway = 0, revision = 0, period = 0, aggregate = 0, id = 0;
        bool multichannel = false;
        std::string utc = "keep", alias = "keep";
    };
    static ModuleValues read(long source) {
        ModuleValues m;
        storage_->readModule(source, m.config, m.type, m.gateway, m.revision, m.period, m.multichannel, m.aggregate,
                             m.utc, m.alias, m.id);
        return m;
    }
};

TEST_F(ModuleReadersTest, ModuleOfASourceWithItsAggregateAndOrganization) {
    db_->exec("INSERT INTO module (id, source, type_module, revision, gateway_id, "
              "broadcasting_period, config, multichannel) VALUES (5, 100, 6, 2, 1, 20, '0x2A', true)");
    // Source 100 reaches aggregate 10 through channel 1 and control point 6, and from there node 1
    // and organization plant.
    const ModuleValues m = read(100);
    EXPECT_EQ(m.config, 0x2Au);
    EXPECT_EQ(m.type, 6);
    EXPECT_EQ(m.revision, 2);
    EXPECT_EQ(m.gateway, 1);
    EXPECT_EQ(m.period, 20);
    EXPECT_TRUE(m.multichannel);
    EXPECT_EQ(m.id, 5);
    EXPECT_EQ(m.aggregate, 10);
    // "UTC+3:00" with its three-letter prefix removed.
    EXPECT_EQ(m.utc, "+3:00");
    EXPECT_EQ(m.alias, "plant");
    EXPECT_EQ(logged(), "");
}

TEST_F(ModuleReadersTest, OptionWordFromConfigText) {
    struct Case {
        const char* config;  // SQL literal
        unsigned int expected;
    } cases[] = {
        {"'0x2A'", 0x2Au}, {"'0x10'", 0x10u}, {"'1234'", 0x34u},  {"NULL", 0x80000000u},
        {"''", 7u},        {"'0x'", 7u},      {"'0x 1f'", 0x1Fu}, {"'0xFFFFFFFF'", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        db_->exec("DELETE FROM module; INSERT INTO module (id, source, type_module, config) VALUES "
                  "(5, 300, 6, " +
                  std::string(c.config) + ")");
        EXPECT_EQ(read(300).config, c.expected) << c.config;
    }
    // A source without a module row gets 0x80000000 too, and type keeps 0.
    EXPECT_EQ(read(301).config, 0x80000000u);  // no module row at all
    EXPECT_EQ(read(301).type, 0);
    EXPECT_EQ(logged(), "");
}

TEST_F(ModuleReadersTest, UnconvertibleConfigIsLoggedAndStopsTheReading) {
    struct Case {
        const char* config;
        const char* message;
    } cases[] = {
        {"0xZZ", "Invalid argument 'config' in the table MODULE\n"},
        {"0x1FFFFFFFFFFFFFFFFF", "Exception on statement:[SELECT TYPE_MODULE, BROADCASTING_PERIOD, "
                                 "GATEWAY_ID, CONFIG, MULTICHANNEL, REVISION, ID FROM MODULE "
                                 "WHERE SOURCE = $1::bigint]\n"},
    };
    for (const Case& c : cases) {
        // Removing the log first leaves only this case's message in it.
        std::remove(log_path_.c_str());
        db_->exec("DELETE FROM module; INSERT INTO module (id, source, type_module, config) VALUES "
                  "(5, 100, 6, '" +
                  std::string(c.config) + "')");
        const ModuleValues m = read(100);
        // Type was read before the failing config, but config keeps 7 and the aggregate and
        // organization are never reached.
        EXPECT_EQ(m.config, 7u) << c.config;
        EXPECT_EQ(m.type, 6) << c.config;
        EXPECT_EQ(m.aggregate, 0) << c.config;
        EXPECT_EQ(m.alias, "keep") << c.config;
        const std::string text = logged();
        // The message must be the last thing logged.
        EXPECT_EQ(text.rfind(c.message), text.size() - std::string(c.message).size()) << text;
    }
}

TEST_F(ModuleReadersTest, LostConnectionReachesTheCaller) {
    const int pid = storage_->getValueInt("SELECT pg_backend_pid()");
    db_->exec("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
    EXPECT_THROW(read(100), pqxx::broken_connection);
    storage_->openConnect();
}

TEST_F(ModuleReadersTest, EveryModuleWithItsOrganizationIfAny) {
    db_->exec("INSERT INTO module (id, source, type_module, gateway_id, broadcasting_period, "
              "connection_status, data_in_utc_0) VALUES "
              "(5, 100, 6, 1, 20, 1, false), (6, 200, 8, NULL, NULL, NULL, NULL), "
              "(7, 300, 8, 2, 5, 2, true), (8, 400, 8, 3, 5, 0, true)");
    std::vector<module_data> list(3);
    // The list is replaced, not appended to: three entries in, four out.
    storage_->readModule(list);
    ASSERT_EQ(list.size(), 4u);
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.id < b.id; });
    EXPECT_EQ(list[0].source, 100);
    EXPECT_EQ(list[0].type_module, 6);
    EXPECT_EQ(list[0].gateway_id, 1);
    EXPECT_EQ(list[0].broadcasting_period, 20);
    EXPECT_EQ(list[0].connection_status, 1);
    EXPECT_EQ(list[0].utc, "+3:00");
    EXPECT_EQ(list[0].organization_alias, "plant");
    EXPECT_FALSE(list[0].data_in_utc_0);
    EXPECT_EQ(list[1].gateway_id, 0);
    EXPECT_EQ(list[1].organization_alias, "");
    EXPECT_EQ(list[1].connection_status, 0);
    // NULL gateway and status read 0, while NULL data_in_utc_0 reads true.
    EXPECT_TRUE(list[1].data_in_utc_0);  // NULL reads as true
    EXPECT_EQ(list[2].utc, "");          // "UT": shorter than the prefix
    // The alias comes from the node even though no organization row named "nowhere" exists, so utc
    // is "".
    EXPECT_EQ(list[3].organization_alias, "nowhere");
    EXPECT_EQ(list[3].utc, "");

    db_->exec("INSERT INTO module (id, source, gateway_id, broadcasting_period) VALUES "
              "(9, 500, 1, NULL), (10, 600, 1, 10)");
    std::vector<module_data> of_gateway(2);
    // Module 9 is on gateway 1 but its NULL broadcasting_period keeps it out, so only modules 5
    // and 10 replace the two default entries.
    storage_->getModulesGateway(1, of_gateway);
    ASSERT_EQ(of_gateway.size(), 2u);
    for (const module_data& m : of_gateway) {
        EXPECT_TRUE(m.id == 5 || m.id == 10) << m.id;
        EXPECT_EQ(m.gateway_id, 0);
        EXPECT_EQ(m.organization_alias, "plant");
    }
    storage_->getModulesGateway(3, of_gateway);  // its node has no organization
    EXPECT_TRUE(of_gateway.empty());
}

TEST_F(ModuleReadersTest, GatewaysOfOneKindWithNodeAndOrganization) {
    std::vector<gateway> list;
    storage_->getGateway(1, list);
    // Kind selects by connection_status_control, so gateways 1, 3 and 4 match and only gateway 1
    // has both.
    ASSERT_EQ(list.size(), 1u);  // gateway 3 has no organization, 4 no node
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[0].node_id, 1);
    EXPECT_EQ(list[0].sync_time, "2026-03-05 07:04:09");
    EXPECT_EQ(list[0].organization_alias, "plant");
    EXPECT_EQ(list[0].utc, "+3:00");
    EXPECT_EQ(list[0].connection_status_control, 1);
    storage_->getGateway(2, list);
    // The second call appends to the list, so gateway 2 follows gateway 1. Its NULL status reads 0
    // and its "UT" gives "".
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].id, 2);
    EXPECT_EQ(list[1].connection_status, 0);
    EXPECT_EQ(list[1].utc, "");
}

TEST_F(ModuleReadersTest, OrganizationStatusesByAlias) {
    std::map<std::string, int> organizations{{"mill", 5}, {"old", 2}};
    storage_->getOrganization(organizations);
    // Existing entries such as mill at 5 and old keep their values, and plant and yard are added
    // with their statuses.
    EXPECT_EQ(organizations, (std::map<std::string, int>{{"mill", 5}, {"old", 2}, {"plant", 1}, {"yard", 0}}));
}

}  // namespace
