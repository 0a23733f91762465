// The schema the service's statements expect, loaded into a fresh database.
#include <gtest/gtest.h>

#include <string>

#include "support/test_database.h"

namespace {

class SchemaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db_ = new TestDatabase(); }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    static TestDatabase* db_;
};
TestDatabase* SchemaTest::db_ = nullptr;

TEST_F(SchemaTest, EveryTimeColumnIsWithoutTimeZone) {
    pqxx::result r = db_->exec("SELECT table_name || '.' || column_name FROM information_schema.columns "
                               "WHERE table_schema = 'public' AND data_type = 'timestamp with time zone'");
    for (const auto& row : r) ADD_FAILURE() << row[0].c_str() << " carries a time zone";
    EXPECT_GT(db_->exec("SELECT 1 FROM information_schema.columns WHERE table_schema = 'public' "
                        "AND data_type = 'timestamp without time zone'")
                  .size(),
              10u);
}

TEST_F(SchemaTest, UnsignedWordsAndBitSetsAreBigint) {
    const char* columns[][2] = {
        {"math_history", "status_vector"},
        {"math_history", "status_calc"},
        {"result_base", "status_calc"},
        {"result", "status_vector"},
        {"result", "status_calc"},
        {"module", "hardware_status"},
        {"result_base", "id"},
        {"result_base", "source"},
    };
    for (const auto& c : columns) {
        pqxx::result r = db_->exec(std::string("SELECT data_type FROM information_schema.columns "
                                               "WHERE table_name = '") +
                                   c[0] + "' AND column_name = '" + c[1] + "'");
        ASSERT_EQ(r.size(), 1u) << c[0] << "." << c[1];
        EXPECT_EQ(std::string(r[0][0].c_str()), "bigint") << c[0] << "." << c[1];
    }
}

TEST_F(SchemaTest, SequencesOfTheInsertsExist) {
    for (const char* sequence :
         {"result_base_id_seq", "id_result", "status_aggregate_id_seq", "status_element_id_seq", "id_seq_rec"}) {
        EXPECT_NO_THROW(db_->exec(std::string("SELECT nextval('") + sequence + "')")) << sequence;
    }
}

TEST_F(SchemaTest, ResultPartitionHoldsItsVisualizationAndRejectsDuplicates) {
    db_->exec("SELECT create_result_partition(41)");
    db_->exec("INSERT INTO RESULT_BASE (PARAM_INFO_ID, RECEIPT_DATE, VISUALIZATION_ID, VALUE) "
              "VALUES (1, '2026-03-05 07:04:09.5', 41, 2.5)");
    pqxx::result r = db_->exec("SELECT VALUE, ID FROM RESULT_41");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].as<double>(), 2.5);
    EXPECT_FALSE(r[0][1].is_null());

    try {
        db_->exec("INSERT INTO RESULT_BASE (PARAM_INFO_ID, RECEIPT_DATE, VISUALIZATION_ID) "
                  "VALUES (2, '2026-03-05 07:04:09.5', 41)");
        FAIL() << "a second row for one visualization and time was accepted";
    } catch (const pqxx::sql_error& e) {
        EXPECT_EQ(e.sqlstate(), "23505");
        EXPECT_NE(std::string(e.what()).find("result_visualization_id_index"), std::string::npos) << e.what();
    }
    // A row of a visualization without partition has no place to go.
    EXPECT_THROW(db_->exec("INSERT INTO RESULT_BASE (RECEIPT_DATE, VISUALIZATION_ID) "
                           "VALUES ('2026-03-05 07:04:09', 42)"),
                 pqxx::sql_error);
}

// Statements that name columns without their table: each must find exactly
// one table holding the column.
TEST_F(SchemaTest, UnqualifiedColumnsOfJoinedStatementsAreUnambiguous) {
    const char* statements[] = {
        "SELECT channel_id, control_point_id FROM module JOIN channel c on module.source = "
        "c.source JOIN channel_contol_point ccp on c.id = ccp.channel_id JOIN control_point cp "
        "on ccp.control_point_id = cp.id WHERE c.source = 1 and ccp.active",
        "SELECT control_point.aggregate_id FROM module INNER JOIN channel ON module.source = "
        "channel.source INNER JOIN channel_contol_point ON channel.id = "
        "channel_contol_point.channel_id INNER JOIN control_point ON "
        "channel_contol_point.control_point_id = control_point.id WHERE module.source = 1",
        "SELECT cp.aggregate_id, oo.utc_value, oo.alias_name FROM module LEFT JOIN channel ch on "
        "module.source = ch.source JOIN channel_contol_point ccp on(ch.id = ccp.channel_id and "
        "active = true) LEFT JOIN control_point cp on ccp.control_point_id = cp.id LEFT JOIN "
        "aggregate a on cp.aggregate_id = a.id LEFT JOIN observed_node o on a.node_id = o.id "
        "LEFT JOIN organization_object oo on o.organization_alias = oo.alias_name WHERE "
        "module.source=1",
        "SELECT SOURCE, BROADCASTING_PERIOD, GATEWAY_ID, ORGANIZATION_ALIAS, UTC_VALUE, "
        "TYPE_MODULE, MODULE.CONNECTION_STATUS, MODULE.ID, DATA_IN_UTC_0 FROM MODULE LEFT JOIN "
        "gateway g on module.gateway_id = g.id LEFT JOIN observed_node o on g.node_id = o.id "
        "LEFT JOIN organization_object oo on o.organization_alias = oo.alias_name",
        "SELECT aggregate.id, node_id, type_aggregate_id, type_equipment_id, status_type, "
        "rul_days, trend_start, aggregate.name, organization_alias FROM aggregate JOIN "
        "observed_node on2 ON aggregate.node_id = on2.id WHERE aggregate.id = (SELECT "
        "aggregate_id FROM control_point WHERE id = 1)",
        "UPDATE RESULT_BASE SET middle=result_temp.value FROM result_temp WHERE "
        "result_base.visualization_id IN (1) AND result_base.visualization_id=result_temp.v_id "
        "AND result_base.receipt_date=result_temp.receipt_date",
        "SELECT motor_id FROM control_point_motor WHERE control_point_id = 1",
        "SELECT bearing_id FROM control_point_bearing WHERE control_point_id = 1",
        "SELECT tu_error FROM param_info WHERE type_param = 0 AND source = 1 AND ID < 2 ORDER BY "
        "ID DESC LIMIT 1; ",
        "SELECT COUNT(*) FROM PARAM_INFO WHERE SOURCE = 1 AND RECEIPT_DATE >= "
        "(TO_TIMESTAMP('2026-3-5 7:4:9','yy-mm-dd hh24:mi:ss') - INTERVAL '20' MINUTE)",
    };
    for (const char* sql : statements) {
        EXPECT_NO_THROW(db_->exec(std::string("EXPLAIN ") + sql)) << sql;
    }
}

}  // namespace
