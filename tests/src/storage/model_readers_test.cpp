// Readers of the equipment model.
#include "src/storage/storage_fixture.h"

namespace {

// Checks the readers of the equipment model: visualizations, motors, bearings, channels, control
// points, module parameters, aggregates and control-point status. The fixture gives aggregate 10 a
// node with an organization and a name with a quote, and aggregate 11 a node that does not exist.
// Most readers leave the caller's value where a column is NULL or no row matches. A text that is
// no number stops a reading and is logged, while a lost connection is thrown to the caller.
class ModelReadersTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db_->exec("INSERT INTO organization_object (alias_name, utc_value) VALUES ('plant', 'UTC+3:00');"
                  "INSERT INTO observed_node (id, organization_alias) VALUES (1, 'plant'), (2, NULL);"
                  "INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, "
                  "  status_type, rul_days, trend_start) VALUES "
                  "  (10, 1, 'pump ''A''', 3, 8, 2, NULL, '2026-03-05 07:04:09'),"
                  "  (11, 99, 'orphan', 1, 1, 1, 1, NULL);");
    }
};

TEST_F(ModelReadersTest, VisualizationsNeedAnObservedParameterAndReadNullsByTheirRules) {
    db_->exec("INSERT INTO observed_param (name, type_corridor) VALUES ('VEL', 2), ('TEMP', NULL);"
              "INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, "
              "  name_param, green, yellow, orange, kz, active, middle, trend, latest_raw_value, "
              "  latest_middle_value, value_at, rul_active, corridor_zero, corridor_active, "
              "  message_settings, rul_data) VALUES "
              "  (1, 77, 2, 5, 6, 'VEL', 2.38, 4.5, 11.2, 0.5, true, false, true, 1.25, 'NaN', "
              "   '2026-03-05 07:04:09.5', true, 3, true, '{\"a\":1}', '\\x0102ff'),"
              "  (2, 77, NULL, NULL, NULL, 'TEMP', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
              "   NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
              "  (3, 77, 1, 1, 1, 'UNKNOWN', 1, 1, 1, 1, true, true, true, 1, 1, NULL, true, 1, true, "
              "   NULL, NULL),"
              "  (4, 78, 1, 1, 1, 'VEL', 1, 1, 1, 1, true, true, true, 1, 1, NULL, true, 1, true, "
              "   NULL, NULL)");
    std::vector<visualization> list;
    // Row 3 names a parameter absent from observed_param and row 4 has source 78, so only rows 1
    // and 2 are read.
    storage_->readVisualization(77, list);
    ASSERT_EQ(list.size(), 2u);  // no row without observed parameter, none of another source
    // The reader gives no fixed row order, so the rows are told apart by id.
    const visualization& a = list[0].id == 1 ? list[0] : list[1];
    const visualization& b = list[0].id == 1 ? list[1] : list[0];

    EXPECT_EQ(a.source, 77);
    EXPECT_EQ(a.type_param, 2);
    EXPECT_EQ(a.channel_id, 5);
    EXPECT_EQ(a.control_point_id, 6);
    EXPECT_EQ(a.name_param, "VEL");
    EXPECT_EQ(a.green, 2.38f);
    EXPECT_EQ(a.yellow, 4.5f);
    EXPECT_EQ(a.orange, 11.2f);
    EXPECT_EQ(a.kz, 0.5f);
    EXPECT_EQ(a.active, 1);
    EXPECT_EQ(a.middle, 0);
    EXPECT_EQ(a.trend, 1);
    EXPECT_EQ(a.latest_raw_value, 1.25);
    // In a visualization a NaN reads as 0.0.
    EXPECT_EQ(a.latest_middle_value, 0.0);  // "NaN" is no number
    EXPECT_EQ(a.value_at, "2026-03-05 07:04:09.5");
    EXPECT_TRUE(a.rul_active);
    EXPECT_EQ(a.type_corridor, 2);
    EXPECT_EQ(a.corridor_zero, 3);
    EXPECT_TRUE(a.corridor_active);
    EXPECT_EQ(a.message_settings, "{\"a\":1}");
    // The bytea column is read as its escaped hex text.
    EXPECT_EQ(a.rul_data, "\\x0102ff");

    EXPECT_EQ(b.name_param, "TEMP");
    // Row 2 is all NULL: numbers and flags read 0 or false, texts "". The NULL type_corridor of
    // TEMP reads as 1.
    EXPECT_EQ(b.type_param, 0);
    EXPECT_EQ(b.green, 0.0f);
    EXPECT_EQ(b.active, 0);
    EXPECT_EQ(b.middle, 0);
    EXPECT_EQ(b.trend, 0);
    EXPECT_FALSE(b.rul_active);
    EXPECT_EQ(b.type_corridor, 1);
    EXPECT_FALSE(b.corridor_active);
    EXPECT_EQ(b.value_at, "");
    EXPECT_EQ(b.rul_data, "");
}

TEST_F(ModelReadersTest, MotorValuesAreCutToIntegersAndBadOnesAreLogged) {
    db_->exec("INSERT INTO motor VALUES (1, 7.5, 1480, 12.9, 380, NULL, 2)");
    int v[6] = {-1, -1, -1, -1, -1, -1};
    // The real values are cut toward zero (7.5 to 7, 12.9 to 12), and the NULL sixth column leaves
    // -1.
    storage_->readMotor(1, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{7, 1480, 12, 380, -1, 2}));
    EXPECT_EQ(logged(), "");

    // A text that is no number stops the reading: the later values keep theirs.
    db_->exec("ALTER TABLE motor ALTER speed TYPE text; "
              "INSERT INTO motor VALUES (2, NULL, 'fast', 1, 1, 1, 1)");
    int w[6] = {-1, -1, -1, -1, -1, -1};
    storage_->readMotor(2, w[0], w[1], w[2], w[3], w[4], w[5]);
    // The first column is NULL and the second, "fast", stops the reading, so all six keep -1.
    EXPECT_EQ(std::vector<int>(w, w + 6), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(logged(), "Invalid data in the table MOTOR\n");
    // Restores the integer speed column altered above.
    db_->exec("DELETE FROM motor; ALTER TABLE motor ALTER speed TYPE integer USING speed::integer");

    int none = 5;
    // With no row 3, none of the six outputs is written.
    storage_->readMotor(3, none, none, none, none, none, none);
    EXPECT_EQ(none, 5);
}

TEST_F(ModelReadersTest, BearingNullsLeaveTheCallersValues) {
    db_->exec("INSERT INTO bearing VALUES (1, 7.9375, 9, NULL, 25.0, 52.0, 'NaN')");
    double ball = -1, inner = -1, outer = -1, angle = -1;
    int balls = -1, type = -1;
    // The NULL type leaves -1, and the NaN angle reads as 0.0.
    storage_->readBearing(1, ball, balls, type, inner, outer, angle);
    EXPECT_EQ(ball, 7.9375);
    EXPECT_EQ(balls, 9);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(inner, 25.0);
    EXPECT_EQ(outer, 52.0);
    EXPECT_EQ(angle, 0.0);
    // Bearing 2 does not exist, so the values read for bearing 1 remain.
    storage_->readBearing(2, ball, balls, type, inner, outer, angle);
    EXPECT_EQ(ball, 7.9375);
}

TEST_F(ModelReadersTest, ReadersLetALostConnectionThrough) {
    db_->exec("INSERT INTO motor VALUES (1, 1, 1, 1, 1, 1, 1); INSERT INTO bearing (id) VALUES (1)");
    int i = 0;
    double d = 0;
    // Ends this connection's server process by its pid, so the next statement on it finds the
    // connection broken.
    const auto lose_connection = [] {
        const int pid = storage_->getValueInt("SELECT pg_backend_pid()");
        db_->exec("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
    };
    lose_connection();
    EXPECT_THROW(storage_->readMotor(1, i, i, i, i, i, i), pqxx::broken_connection);
    // Reconnects before the next loss, since the reader left the connection broken.
    storage_->openConnect();
    lose_connection();
    EXPECT_THROW(storage_->readBearing(1, d, i, i, d, d, d), pqxx::broken_connection);
    storage_->openConnect();
    // A broken connection is thrown, not logged as invalid data.
    EXPECT_EQ(logged().find("Invalid data"), std::string::npos);
}

TEST_F(ModelReadersTest, ChannelsListOneEntryPerLink) {
    db_->exec("INSERT INTO control_point (id, aggregate_id) VALUES (6, 10), (7, 10);"
              "INSERT INTO channel VALUES (1, 77, 'vibro_x', 'xyz'), (2, 77, '', NULL), "
              "  (3, 88, 'other', NULL);"
              "INSERT INTO channel_contol_point VALUES (1, 6, true), (1, 7, NULL)");
    std::vector<channel> list(1);
    // The list keeps its default first entry and gains one entry per link of channel 1. Channel 2
    // has no link and gets one entry, and channel 3 has source 88, which gives 1 + 2 + 1 = 4.
    storage_->readChannel(77, list);
    ASSERT_EQ(list.size(), 4u);
    int links = 0;
    for (std::size_t k = 1; k < list.size(); ++k) {
        const channel& c = list[k];
        if (c.id == 1) {
            ++links;
            EXPECT_EQ(c.raw_param, "vibro_x");
            EXPECT_EQ(c.axis_order, "xyz");
            // A NULL link flag reads as inactive, so only the link to point 6 is active.
            EXPECT_EQ(c.active, c.control_point_id == 6) << c.control_point_id;
        } else {
            EXPECT_EQ(c.id, 2);
            EXPECT_EQ(c.control_point_id, 0);
            EXPECT_FALSE(c.active);
            // The unlinked channel reads control point 0, inactive, and its NULL axis_order as "".
            EXPECT_EQ(c.axis_order, "");
        }
    }
    EXPECT_EQ(links, 2);
}

TEST_F(ModelReadersTest, ControlPointCoefficientsKeepEarlierEntries) {
    db_->exec("INSERT INTO control_point (id, aggregate_id, significance_coefficient) VALUES "
              "(6, 10, 0.5), (7, 10, NULL), (8, 11, 3)");
    std::map<int, float> kz{{6, 9.0f}};
    // Point 6 keeps its earlier 9.0 instead of 0.5. Point 7's NULL reads 0, and point 8 belongs to
    // aggregate 11.
    storage_->readControlPoint(10, kz);
    EXPECT_EQ(kz, (std::map<int, float>{{6, 9.0f}, {7, 0.0f}}));
}

TEST_F(ModelReadersTest, ModuleParametersOfTypeAndRevision) {
    db_->exec("INSERT INTO module_param VALUES ('ku_vx', 0.25, 6, 0, 2, 1, 'vibro_x'), "
              "('g_del_x', NULL, 6, 1, 2, NULL, NULL), ('other', 1, 6, 0, 3, 1, NULL)");
    std::vector<module_param> list;
    // Rows are filtered by type_module 6 and module_revision 2, so 'other', with revision 3, is
    // left out.
    storage_->readModuleParam(6, 2, list);
    ASSERT_EQ(list.size(), 2u);
    const module_param& a = list[0].name == "ku_vx" ? list[0] : list[1];
    const module_param& b = list[0].name == "ku_vx" ? list[1] : list[0];
    EXPECT_EQ(a.value, 0.25f);
    EXPECT_EQ(a.type_module, 6);
    EXPECT_EQ(a.type_param, 0);
    EXPECT_EQ(a.module_revision, 2);
    EXPECT_EQ(a.type_settings, 1);
    EXPECT_EQ(a.sub_1_packet, "vibro_x");
    EXPECT_EQ(b.name, "g_del_x");
    // NULL value, type_settings and sub_1_packet read as 0, 0 and "".
    EXPECT_EQ(b.value, 0.0f);
    EXPECT_EQ(b.type_param, 1);
    EXPECT_EQ(b.type_settings, 0);
    EXPECT_EQ(b.sub_1_packet, "");
}

TEST_F(ModelReadersTest, AggregateOfAControlPointWithItsOrganization) {
    db_->exec("INSERT INTO control_point (id, aggregate_id) VALUES (6, 10), (7, NULL), (8, 11)");
    int ids[6] = {0, 0, -1, -1, -1, -5};
    std::string trend_start = "x", name = "x", alias = "x";
    storage_->readAggregate(6, ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], trend_start, name, alias);
    // The NULL rul_days leaves the caller's -5, and the other five are aggregate, node, aggregate
    // type, equipment type and status type.
    EXPECT_EQ(std::vector<int>(ids, ids + 6), (std::vector<int>{10, 1, 3, 8, 2, -5}));
    EXPECT_EQ(trend_start, "2026-03-05 07:04:09");
    // The doubled quote in the SQL literal reads back as a single quote.
    EXPECT_EQ(name, "pump 'A'");
    EXPECT_EQ(alias, "plant");

    // No aggregate, or an aggregate whose node is missing: nothing changes.
    for (int control_point : {7, 8, 9}) {
        int a = 0, n = 0, t = 0, e = 0, s = 0, r = 0;
        std::string ts = "keep", nm = "keep", al = "keep";
        storage_->readAggregate(control_point, a, n, t, e, s, r, ts, nm, al);
        EXPECT_EQ(a, 0) << control_point;
        EXPECT_EQ(nm, "keep") << control_point;
    }
}

TEST_F(ModelReadersTest, StatusOfAControlPoint) {
    db_->exec("INSERT INTO control_point (id, status) VALUES (6, 2.5), (7, NULL)");
    float status = -1;
    storage_->readStatusElement(6, status);
    EXPECT_EQ(status, 2.5f);
    status = -1;
    storage_->readStatusElement(7, status);
    // A NULL status, or a missing point as in the next read, leaves the caller's -1.
    EXPECT_EQ(status, -1.0f);
    storage_->readStatusElement(8, status);
    EXPECT_EQ(status, -1.0f);
}

}  // namespace
