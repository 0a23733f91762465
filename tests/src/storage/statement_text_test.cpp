// The statements as the server receives them, read back from the server's
// log with log_statement = all: each one prepared under its name and run
// with its values as parameters, never in its text.
#include <cmath>
#include <functional>

#include "src/storage/storage_fixture.h"
#include "storage/unit_of_work.h"
#include "support/server_log.h"

namespace {

// One execution of a prepared statement: its name, its text and the
// parameters as the server logs them ("" for none).
struct Execution {
    std::string name;
    std::string text;
    std::string parameters;
};

// An active notice of source 10 of the plant on channel 3, control point 4.
Notice plant_notice(const std::string& time) {
    Notice n;
    n.source = 10;
    n.time = time;
    n.level = 2;
    n.organization_alias = "plant";
    n.channel = 3;
    n.control_point = 4;
    return n;
}

class StatementTextTest : public StorageTest {
protected:
    // Whether the lines hold the execution, with its parameters on the next line.
    static bool executed(const std::vector<std::string>& lines, const Execution& e) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != "LOG:  execute " + e.name + ": " + e.text) continue;
            const bool detail = i + 1 < lines.size() && lines[i + 1].rfind("DETAIL:  parameters: ", 0) == 0;
            if (e.parameters.empty() ? !detail : detail && lines[i + 1] == "DETAIL:  parameters: " + e.parameters)
                return true;
        }
        return false;
    }
};

TEST_F(StatementTextTest, ServerReceivesTheseStatementsAndParameters) {
    if (server_log().empty()) GTEST_SKIP() << "no server log in $PGHOST/server.log";
    db_->exec("SELECT create_result_partition(17);"
              "INSERT INTO defects VALUES (501, 1, 1)");
    db_->exec("ALTER DATABASE " + db_->name() + " SET log_statement = 'all'");
    // The session is found by the name it gives itself.
    WorkPostgreSQL s("", db_->name(), "", "", log_.get(), {}, {}, "calc-service 3 main");
    const std::string pid = value("SELECT pid FROM pg_stat_activity WHERE application_name = "
                                  "'calc-service 3 main' AND datname = current_database()");

    calc_result r;
    r.param_info_id = 501;
    r.receipt_date = "2026-03-05 07:04:09.250000";
    r.source = 123;
    r.status_calc = 2;
    result_param p;
    p.visualization_id = 17;
    p.value = 2.5f;
    p.trend = 2.5f;
    r.params = {p};

    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<Execution> executions;
    };
    const Case cases[] = {
        {"readVisualization",
         [&] {
             std::vector<visualization> v;
             s.readVisualization(77, v);
         },
         {{"readVisualization",
           "SELECT VISUALIZATION.ID, VISUALIZATION.NAME_PARAM, VISUALIZATION.GREEN, VISUALIZATION.YELLOW, "
           "VISUALIZATION.ORANGE, VISUALIZATION.KZ, VISUALIZATION.ACTIVE, VISUALIZATION.MIDDLE, "
           "VISUALIZATION.TREND, CHANNEL_ID, CONTROL_POINT_ID, RUL_ACTIVE, op.TYPE_CORRIDOR, "
           "VISUALIZATION.CORRIDOR_ZERO, VISUALIZATION.CORRIDOR_ACTIVE, VISUALIZATION.TYPE_PARAM, "
           "VISUALIZATION.MESSAGE_SETTINGS, LATEST_MIDDLE_VALUE, LATEST_RAW_VALUE, VISUALIZATION.RUL_DATA, "
           "VISUALIZATION.VALUE_AT FROM VISUALIZATION JOIN observed_param op ON visualization.name_param = "
           "op.name WHERE SOURCE = $1::bigint",
           "$1 = '77'"}}},
        {"readAggregate",
         [&] {
             int i = 0;
             std::string t;
             s.readAggregate(6, i, i, i, i, i, i, t, t, t);
         },
         {{"readAggregate",
           "SELECT aggregate.id, node_id, type_aggregate_id, type_equipment_id, status_type, rul_days, "
           "trend_start, aggregate.name, organization_alias FROM aggregate JOIN observed_node on2 ON "
           "aggregate.node_id = on2.id WHERE aggregate.id = (SELECT aggregate_id FROM control_point WHERE "
           "id = $1::integer)",
           "$1 = '6'"}}},
        {"readModuleParam",
         [&] {
             std::vector<module_param> v;
             s.readModuleParam(6, 2, v);
         },
         {{"readModuleParam",
           "SELECT name, value, type_module, type_param, module_revision, type_settings, sub_1_packet FROM "
           "MODULE_PARAM WHERE TYPE_MODULE = $1::integer AND MODULE_REVISION = $2::integer",
           "$1 = '6', $2 = '2'"}}},
        {"readParamInfo",
         [&] {
             param_info one;
             s.readParamInfo(5, one);
             std::vector<param_info> v;
             s.readParamInfo(7, "2026-03-05 10:00:00", "2026-03-05 13:00:00", v);
         },
         {{"readParamInfo",
           "SELECT SOURCE, TYPE_MOD, TYPE_PARAM, RECEIPT_DATE, TU_ERROR, PARAM_SETTINGS, MODULE_CONFIG, "
           "KIND FROM PARAM_INFO WHERE ID = $1::integer",
           "$1 = '5'"},
          {"readParamInfo_between",
           "SELECT ID, SOURCE, TYPE_MOD, TYPE_PARAM, RECEIPT_DATE, TU_ERROR, PARAM_SETTINGS, MODULE_CONFIG, "
           "KIND FROM PARAM_INFO WHERE ($1::bigint = 0 OR SOURCE = $1::bigint) AND type_param <> 0 AND "
           "RECEIPT_DATE > $2::timestamp AND RECEIPT_DATE < $3::timestamp ORDER BY RECEIPT_DATE",
           "$1 = '7', $2 = '2026-03-05 10:00:00', $3 = '2026-03-05 13:00:00'"}}},
        {"writeResultBase",
         [&] {
             s.writeResultBase("plant", r, false);
             s.writeResultBase("plant", r, true);
         },
         {{"writeResultBase",
           "INSERT INTO RESULT_BASE (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, VALUE, STATUS_CALC, "
           "VISUALIZATION_ID, HAS_RAW_DATA) SELECT nextval('result_base_id_seq'), $1::integer, "
           "TO_TIMESTAMP($2::text, 'yyyy-mm-dd hh24:mi:ss.ff6'), $3::bigint, v.value, $4::bigint, "
           "v.visualization_id, $5::boolean FROM unnest($6::double precision[], $7::integer[]) AS v (value, "
           "visualization_id) ON CONFLICT DO NOTHING",
           "$1 = '501', $2 = '2026-03-05 07:04:09.250000', $3 = '123', $4 = '2', $5 = 't', $6 = '{2.5}', $7 "
           "= '{17}'"},
          {"writeResultBase_replacing",
           "INSERT INTO RESULT_BASE (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, VALUE, STATUS_CALC, "
           "VISUALIZATION_ID, HAS_RAW_DATA) SELECT nextval('result_base_id_seq'), $1::integer, "
           "TO_TIMESTAMP($2::text, 'yyyy-mm-dd hh24:mi:ss.ff6'), $3::bigint, v.value, $4::bigint, "
           "v.visualization_id, $5::boolean FROM unnest($6::double precision[], $7::integer[]) AS v (value, "
           "visualization_id) ON CONFLICT (VISUALIZATION_ID, RECEIPT_DATE) DO UPDATE SET VALUE = "
           "EXCLUDED.VALUE, STATUS_CALC = EXCLUDED.STATUS_CALC",
           "$1 = '501', $2 = '2026-03-05 07:04:09.250000', $3 = '123', $4 = '2', $5 = 't', $6 = '{2.5}', $7 "
           "= '{17}'"}}},
        {"writeResultTmp",
         [&] {
             s.writeResultTmp({{7, "2026-03-05 07:04:09.5", 1.5}, {9, "2026-3-5 7:4:10", NAN}});
         },
         {{"make_result_temp",
           "DO $$BEGIN IF to_regclass('pg_temp.result_temp') IS NULL THEN CREATE TEMPORARY TABLE result_temp (v_id "
           "integer, receipt_date timestamp without time zone, value double precision) ON COMMIT DROP; END IF; "
           "END$$",
           ""},
          {"writeResultTmp",
           "INSERT INTO result_temp (V_ID, RECEIPT_DATE, VALUE) SELECT r.v_id, TO_TIMESTAMP(r.receipt_date, "
           "'yyyy-mm-dd hh24:mi:ss.ff6'), r.value FROM unnest($1::integer[], $2::text[], $3::double "
           "precision[]) AS r (v_id, receipt_date, value)",
           "$1 = '{7,9}', $2 = '{\"2026-03-05 07:04:09.5\",\"2026-3-5 7:4:10\"}', $3 = '{1.5,NULL}'"}}},
        {"writeLatestData",
         [&] { s.writeLatestData(r); },
         {{"writeLatestData_at",
           "UPDATE VISUALIZATION SET LATEST_RAW_VALUE = COALESCE(latest.raw, "
           "VISUALIZATION.LATEST_RAW_VALUE), LATEST_MIDDLE_VALUE = COALESCE(latest.middle, "
           "VISUALIZATION.LATEST_MIDDLE_VALUE), LATEST_TREND_VALUE = COALESCE(latest.trend, "
           "VISUALIZATION.LATEST_TREND_VALUE), LATEST_MONOTONE_VALUE = COALESCE(latest.monotone, "
           "VISUALIZATION.LATEST_MONOTONE_VALUE), VALUE_AT = TO_TIMESTAMP($6::text, 'yyyy-mm-dd "
           "hh24:mi:ss.ff6') FROM unnest($1::integer[], $2::double precision[], $3::double precision[], "
           "$4::double precision[], $5::double precision[]) AS latest (id, raw, middle, trend, monotone) "
           "WHERE VISUALIZATION.ID = latest.id",
           "$1 = '{17}', $2 = '{2.5}', $3 = '{NULL}', $4 = '{2.5}', $5 = '{NULL}', $6 = '2026-03-05 "
           "07:04:09.250000'"}}},
        {"writeDefects",
         [&] {
             s.writeDefects(501, {{12, 1}, {5, 2}});
         },
         {{"writeDefects",
           "WITH removed AS (DELETE FROM defects WHERE id = $1::integer) INSERT INTO DEFECTS (ID, "
           "DEFECT_CODE, DEFECT_TYPE) VALUES ($1::integer, $2::integer, $3::integer)",
           "$1 = '501', $2 = '5', $3 = '2'"}}},
        {"writeStatusStatusAggregate",
         [&] { s.writeStatusStatusAggregate(2.5f, 10, "2026-03-05 07:04:09"); },
         {{"writeStatusStatusAggregate",
           "WITH updated AS (UPDATE STATUS_AGGREGATE SET STATUS = $2::double precision WHERE AGGREGATE_ID = "
           "$1::integer AND CALCULATED_AT = TO_TIMESTAMP($3::text, 'yyyy-mm-dd hh24:mi:ss.ff6') RETURNING "
           "1) INSERT INTO STATUS_AGGREGATE (ID, AGGREGATE_ID, STATUS, CALCULATED_AT) SELECT "
           "nextval('status_aggregate_id_seq'), $1::integer, $2::double precision, TO_TIMESTAMP($3::text, "
           "'yyyy-mm-dd hh24:mi:ss.ff6') WHERE NOT EXISTS (SELECT 1 FROM updated)",
           "$1 = '10', $2 = '2.5', $3 = '2026-03-05 07:04:09'"}}},
        {"raise_recommending",
         [&] { s.raise_recommending("2", plant_notice("2026-03-05 12:00:00.000000"), 0); },
         {{"notificationSave_unless_any_today",
           "INSERT INTO NOTIFICATION (ID, SOURCE, GATEWAY_ID, DATE_OF_CREATION, ADDITIONAL_INFO, "
           "TYPE_MESSAGE_ID, STATUS, ACTIVE_DAYS, ORGANIZATION_ALIAS, RECOMMENDATION_ID, CHANNEL_ID, "
           "CONTROL_POINT_ID, VISUALIZATION_ID, MESSAGE_CODE, DIAGNOSTIC_MODE) SELECT "
           "nextval('id_seq_rec'), $2::bigint, $3::integer, TO_TIMESTAMP($4::text, 'yyyy-mm-dd "
           "hh24:mi:ss.ff6'), $5::text, $6::integer, $7::integer, (SELECT NULLIF(COUNT(*), 0) FROM "
           "NOTIFICATION WHERE (SOURCE = $2::bigint OR $2::bigint IS NULL AND SOURCE IS NULL) AND "
           "(GATEWAY_ID = $3::integer OR $3::integer IS NULL AND GATEWAY_ID IS NULL) AND (CHANNEL_ID = "
           "$10::integer OR $10::integer IS NULL AND CHANNEL_ID IS NULL) AND (CONTROL_POINT_ID = "
           "$11::integer OR $11::integer IS NULL AND CONTROL_POINT_ID IS NULL) AND MESSAGE_CODE = $1::text "
           "AND TYPE_MESSAGE_ID = $6::integer AND STATUS = 0 AND (ORGANIZATION_ALIAS = $8::text OR $8::text "
           "IS NULL AND ORGANIZATION_ALIAS IS NULL) AND (VISUALIZATION_ID = $12::integer OR $12::integer IS "
           "NULL AND VISUALIZATION_ID IS NULL)), $8::text, $9::integer, $10::integer, $11::integer, "
           "$12::integer, $1::text, $13::boolean WHERE NOT EXISTS (SELECT 1 FROM NOTIFICATION WHERE (SOURCE "
           "= $2::bigint OR $2::bigint IS NULL AND SOURCE IS NULL) AND (GATEWAY_ID = $3::integer OR "
           "$3::integer IS NULL AND GATEWAY_ID IS NULL) AND (CHANNEL_ID = $10::integer OR $10::integer IS "
           "NULL AND CHANNEL_ID IS NULL) AND (CONTROL_POINT_ID = $11::integer OR $11::integer IS NULL AND "
           "CONTROL_POINT_ID IS NULL) AND MESSAGE_CODE = $1::text AND TYPE_MESSAGE_ID = $6::integer AND "
           "(ORGANIZATION_ALIAS = $8::text OR $8::text IS NULL AND ORGANIZATION_ALIAS IS NULL) AND "
           "(VISUALIZATION_ID = $12::integer OR $12::integer IS NULL AND VISUALIZATION_ID IS NULL) AND "
           "DATE_OF_CREATION >= (TO_TIMESTAMP($4::text, 'yyyy-mm-dd hh24:mi:ss.ff6') - INTERVAL '01' DAY))",
           "$1 = '2', $2 = '10', $3 = NULL, $4 = '2026-03-05 12:00:00.000000', $5 = NULL, $6 = '2', $7 = "
           "'0', $8 = 'plant', $9 = NULL, $10 = '3', $11 = '4', $12 = NULL, $13 = 'f'"}}},
        {"close",
         [&] { s.close("2", plant_notice("")); },
         {{"setNotificationStatus",
           "UPDATE NOTIFICATION SET STATUS = $2::integer WHERE MESSAGE_CODE = $1::text AND (SOURCE = "
           "$3::bigint OR $3::bigint IS NULL AND SOURCE IS NULL) AND (GATEWAY_ID = $4::integer OR "
           "$4::integer IS NULL AND GATEWAY_ID IS NULL) AND TYPE_MESSAGE_ID = $5::integer AND STATUS = 0 "
           "AND (ORGANIZATION_ALIAS = $6::text OR $6::text IS NULL AND ORGANIZATION_ALIAS IS NULL) AND "
           "(CHANNEL_ID = $7::integer OR $7::integer IS NULL AND CHANNEL_ID IS NULL) AND (CONTROL_POINT_ID "
           "= $8::integer OR $8::integer IS NULL AND CONTROL_POINT_ID IS NULL)",
           "$1 = '2', $2 = '1', $3 = '10', $4 = NULL, $5 = '2', $6 = 'plant', $7 = '3', $8 = '4'"}}},
        {"stored columns",
         [&] {
             s.write_result_column(ResultColumn::trend, {{17, "2026-03-05 07:04:09.25", 1.5}});
             s.writeRulVisualization(17, "\\x0102");
         },
         {{"make_result_temp",
           "DO $$BEGIN IF to_regclass('pg_temp.result_temp') IS NULL THEN CREATE TEMPORARY TABLE result_temp (v_id "
           "integer, receipt_date timestamp without time zone, value double precision) ON COMMIT DROP; END IF; "
           "END$$",
           ""},
          {"truncate_result_temp", "TRUNCATE TABLE result_temp", ""},
          {"write_result_column_trend",
           "UPDATE RESULT_BASE SET trend = result_temp.value FROM result_temp WHERE "
           "result_base.visualization_id = ANY ($1::integer[]) AND result_base.visualization_id = "
           "result_temp.v_id AND result_base.receipt_date = result_temp.receipt_date",
           "$1 = '{17}'"},
          {"writeRulVisualization", "UPDATE visualization SET rul_data = $2::bytea WHERE id = $1::integer",
           "$1 = '17', $2 = '\\x0102'"}}},
        {"rotor frequencies",
         [&] {
             s.read_recent_rotor_frequencies(18, 501, "2026-03-02 00:00:00", 0, 1000);
             s.read_recent_rotor_frequencies(18, 501, std::nullopt, 2, 1000);
         },
         {{"read_recent_rotor_frequencies",
           "SELECT PARAM_INFO_ID, VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer AND VALUE > 0 "
           "AND VALUE IS NOT NULL AND PARAM_INFO_ID <= $2::integer AND ($3::text IS NULL OR RECEIPT_DATE >= "
           "TO_TIMESTAMP($3::text, 'yyyy-mm-dd hh24:mi:ss.ff6')) AND STATUS_CALC = $4::bigint ORDER BY "
           "RECEIPT_DATE DESC LIMIT $5::bigint",
           "$1 = '18', $2 = '501', $3 = '2026-03-02 00:00:00', $4 = '0', $5 = '1000'"},
          {"read_recent_rotor_frequencies",
           "SELECT PARAM_INFO_ID, VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer AND VALUE > 0 "
           "AND VALUE IS NOT NULL AND PARAM_INFO_ID <= $2::integer AND ($3::text IS NULL OR RECEIPT_DATE >= "
           "TO_TIMESTAMP($3::text, 'yyyy-mm-dd hh24:mi:ss.ff6')) AND STATUS_CALC = $4::bigint ORDER BY "
           "RECEIPT_DATE DESC LIMIT $5::bigint",
           "$1 = '18', $2 = '501', $3 = NULL, $4 = '2', $5 = '1000'"}}},
        {"value history",
         [&] {
             s.read_value_history(17, 18, 501, "2026-03-02 00:00:00", 0, 60, 9940);
             s.withdraw_forecast(17);
         },
         {{"read_value_history",
           "SELECT ends.ID, ends.PARAM_INFO_ID, ends.RECEIPT_DATE, ends.VALUE, (SELECT f.VALUE FROM RESULT_BASE f "
           "WHERE f.VISUALIZATION_ID = $2::integer AND f.PARAM_INFO_ID = ends.PARAM_INFO_ID AND f.STATUS_CALC = "
           "$5::bigint ORDER BY f.RECEIPT_DATE DESC LIMIT 1) AS FRM FROM ((SELECT ID, PARAM_INFO_ID, RECEIPT_DATE, "
           "VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer AND PARAM_INFO_ID <= $3::integer AND VALUE "
           "IS NOT NULL AND STATUS_CALC = $5::bigint AND ($4::text IS NULL OR RECEIPT_DATE >= TO_TIMESTAMP($4::text, "
           "'yyyy-mm-dd hh24:mi:ss.ff6')) ORDER BY RECEIPT_DATE LIMIT $6::bigint) UNION (SELECT ID, PARAM_INFO_ID, "
           "RECEIPT_DATE, VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = $1::integer AND PARAM_INFO_ID <= "
           "$3::integer AND VALUE IS NOT NULL AND STATUS_CALC = $5::bigint AND ($4::text IS NULL OR RECEIPT_DATE >= "
           "TO_TIMESTAMP($4::text, 'yyyy-mm-dd hh24:mi:ss.ff6')) ORDER BY RECEIPT_DATE DESC LIMIT $7::bigint)) AS "
           "ends ORDER BY ends.RECEIPT_DATE DESC",
           "$1 = '17', $2 = '18', $3 = '501', $4 = '2026-03-02 00:00:00', $5 = '0', $6 = '60', $7 = '9940'"},
          {"withdraw_forecast",
           "UPDATE visualization SET rul_data = NULL WHERE id = $1::integer AND rul_data IS NOT NULL", "$1 = '17'"}}},
        {"count_recent_packets",
         [&] { s.count_recent_packets(100, "2026-3-5 7:4:9", 20); },
         {{"count_recent_packets",
           "SELECT COUNT(*) FROM PARAM_INFO WHERE SOURCE = $1::bigint AND RECEIPT_DATE >= "
           "(TO_TIMESTAMP($2::text, 'yy-mm-dd hh24:mi:ss') - CAST($3::bigint || ' minute' AS interval))",
           "$1 = '100', $2 = '2026-3-5 7:4:9', $3 = '20'"}}},
        {"request progress",
         [&] {
             s.read_request_progress(9);
             s.finish_request(9, "2026-03-05 07:04:09.25", "");
         },
         {{"read_request_progress", "SELECT time_calculation FROM recalculation WHERE id = $1::integer", "$1 = '9'"},
          {"finish_request",
           "UPDATE recalculation SET state = 3, time_calculation = $2::timestamp WHERE id = $1::integer AND "
           "time_calculation IS NOT DISTINCT FROM $3::timestamp RETURNING 1",
           "$1 = '9', $2 = '2026-03-05 07:04:09.25', $3 = NULL"}}},
        // Last: the model in memory answers the readers of the cases before it.
        {"values with a duplicate's notice, in a unit with the model in memory",
         [&] {
             db_->exec("INSERT INTO list_of_messages VALUES ('27', true, 'duplicate')");
             s.load_equipment_model();
             UnitOfWork work(&s);
             store_result_values(s, s, *log_, "plant", r, false);
             work.commit();
         },
         {{"writeResultBase_noticing",
           "WITH written AS (INSERT INTO RESULT_BASE (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, VALUE, "
           "STATUS_CALC, VISUALIZATION_ID, HAS_RAW_DATA) SELECT nextval('result_base_id_seq'), $1::integer, "
           "TO_TIMESTAMP($2::text, 'yyyy-mm-dd hh24:mi:ss.ff6'), $3::bigint, v.value, $4::bigint, "
           "v.visualization_id, $5::boolean FROM unnest($6::double precision[], $7::integer[]) AS v (value, "
           "visualization_id) ON CONFLICT DO NOTHING RETURNING 1), noticed AS (INSERT INTO NOTIFICATION (ID, "
           "SOURCE, GATEWAY_ID, DATE_OF_CREATION, ADDITIONAL_INFO, TYPE_MESSAGE_ID, STATUS, ACTIVE_DAYS, "
           "ORGANIZATION_ALIAS, RECOMMENDATION_ID, CHANNEL_ID, CONTROL_POINT_ID, VISUALIZATION_ID, MESSAGE_CODE, "
           "DIAGNOSTIC_MODE) SELECT nextval('id_seq_rec'), $9::bigint, $10::integer, TO_TIMESTAMP($11::text, "
           "'yyyy-mm-dd hh24:mi:ss.ff6'), $12::text, $13::integer, $14::integer, (SELECT NULLIF(COUNT(*), 0) "
           "FROM NOTIFICATION WHERE (SOURCE = $9::bigint OR $9::bigint IS NULL AND SOURCE IS NULL) AND "
           "(GATEWAY_ID = $10::integer OR $10::integer IS NULL AND GATEWAY_ID IS NULL) AND (CHANNEL_ID = "
           "$17::integer OR $17::integer IS NULL AND CHANNEL_ID IS NULL) AND (CONTROL_POINT_ID = $18::integer OR "
           "$18::integer IS NULL AND CONTROL_POINT_ID IS NULL) AND MESSAGE_CODE = $8::text AND TYPE_MESSAGE_ID = "
           "$13::integer AND STATUS = 0 AND (ORGANIZATION_ALIAS = $15::text OR $15::text IS NULL AND "
           "ORGANIZATION_ALIAS IS NULL) AND (VISUALIZATION_ID = $19::integer OR $19::integer IS NULL AND "
           "VISUALIZATION_ID IS NULL)), $15::text, $16::integer, $17::integer, $18::integer, $19::integer, "
           "$8::text, $20::boolean WHERE NOT EXISTS (SELECT 1 FROM NOTIFICATION WHERE (SOURCE = $9::bigint OR "
           "$9::bigint IS NULL AND SOURCE IS NULL) AND (GATEWAY_ID = $10::integer OR $10::integer IS NULL AND "
           "GATEWAY_ID IS NULL) AND (CHANNEL_ID = $17::integer OR $17::integer IS NULL AND CHANNEL_ID IS NULL) "
           "AND (CONTROL_POINT_ID = $18::integer OR $18::integer IS NULL AND CONTROL_POINT_ID IS NULL) AND "
           "MESSAGE_CODE = $8::text AND TYPE_MESSAGE_ID = $13::integer AND (ORGANIZATION_ALIAS = $15::text OR "
           "$15::text IS NULL AND ORGANIZATION_ALIAS IS NULL) AND (VISUALIZATION_ID = $19::integer OR "
           "$19::integer IS NULL AND VISUALIZATION_ID IS NULL) AND DATE_OF_CREATION >= (TO_TIMESTAMP($11::text, "
           "'yyyy-mm-dd hh24:mi:ss.ff6') - INTERVAL '01' DAY)) AND (SELECT count(*) FROM written) < "
           "cardinality($7::integer[]) RETURNING 1) SELECT (SELECT count(*) FROM written) AS written, (SELECT "
           "count(*) FROM noticed) AS noticed",
           "$1 = '501', $2 = '2026-03-05 07:04:09.250000', $3 = '123', $4 = '2', $5 = 't', $6 = '{2.5}', $7 "
           "= '{17}', $8 = '27', $9 = '123', $10 = NULL, $11 = '2026-03-05 07:04:09.250000', $12 = NULL, $13 = "
           "'2', $14 = '0', $15 = 'plant', $16 = NULL, $17 = NULL, $18 = NULL, $19 = NULL, $20 = 'f'"}}},
    };
    for (const Case& c : cases) c.run();

    const std::vector<std::string> lines = session_lines(server_log(), pid);
    for (const Case& c : cases) {
        for (const Execution& e : c.executions)
            EXPECT_TRUE(executed(lines, e)) << c.name << ": " << e.name << ": " << e.text << "\n" << e.parameters;
    }
    // Only what carries no value is sent as text: the scratch table, the
    // units of work and the model's snapshot.
    for (const std::string& line : lines) {
        if (line.rfind("LOG:  statement: ", 0) != 0) continue;
        const std::string text = line.substr(17);
        EXPECT_TRUE(text == "BEGIN" || text == "COMMIT" || text == "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY" ||
                    text.rfind("CREATE TEMPORARY TABLE result_temp ", 0) == 0)
            << text;
    }
}

}  // namespace
