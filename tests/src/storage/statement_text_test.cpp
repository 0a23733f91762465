// The statement texts as the server receives them, read back from the
// server's log with log_statement = all.
#include <cmath>
#include <cstdlib>
#include <functional>

#include "src/storage/storage_fixture.h"

namespace {

class StatementTextTest : public StorageTest {
protected:
    static std::string server_log() {
        const char* dir = std::getenv("PGHOST");
        return read_file(std::string(dir ? dir : "") + "/server.log");
    }
};

TEST_F(StatementTextTest, ServerReceivesTheseTextsExactly) {
    if (server_log().empty()) GTEST_SKIP() << "no server log in $PGHOST/server.log";
    db_->exec("SELECT create_result_partition(17);"
              "INSERT INTO defects VALUES (501, 1, 1)");
    db_->exec("ALTER DATABASE " + db_->name() + " SET log_statement = 'all'");
    WorkPostgreSQL s("", db_->name(), "", "", log_.get());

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
        std::vector<std::string> statements;
    };
    const std::string T = "TO_TIMESTAMP('2026-03-05 12:00:00.000000','yyyy-mm-dd hh24:mi:ss.ff6')";
    // The insert of a notification unless a duplicate of the last day
    // exists (active ones only: `active`).
    const auto notification = [&](const std::string& code, const std::string& active) {
        const std::string key = "SOURCE = 10 AND GATEWAY_ID IS NULL AND CHANNEL_ID = 3 AND CONTROL_POINT_ID = 4 "
                                "AND MESSAGE_CODE = '" +
                                code + "' AND TYPE_MESSAGE_ID = 2";
        return "INSERT INTO NOTIFICATION (ID, SOURCE, GATEWAY_ID, DATE_OF_CREATION, ADDITIONAL_INFO, "
               "TYPE_MESSAGE_ID, STATUS, ACTIVE_DAYS, ORGANIZATION_ALIAS, RECOMMENDATION_ID, "
               "CHANNEL_ID, CONTROL_POINT_ID, VISUALIZATION_ID, MESSAGE_CODE, DIAGNOSTIC_MODE) SELECT "
               "nextval('id_seq_rec'), 10, NULL, " +
               T +
               ", NULL, 2, 0, (SELECT NULLIF(COUNT(*), 0) FROM "
               "NOTIFICATION WHERE " +
               key +
               " AND STATUS = 0 AND ORGANIZATION_ALIAS = 'plant' AND "
               "VISUALIZATION_ID IS NULL), 'plant', NULL, 3, 4, NULL, '" +
               code +
               "', false WHERE NOT EXISTS "
               "(SELECT 1 FROM NOTIFICATION WHERE " +
               key + active +
               " AND ORGANIZATION_ALIAS = 'plant' AND "
               "VISUALIZATION_ID IS NULL AND DATE_OF_CREATION >= (" +
               T + " - INTERVAL '01' DAY))";
    };
    const Case cases[] = {
        {"readVisualization",
         [&] {
             std::vector<visualization> v;
             s.readVisualization(77, v);
         },
         {"SELECT VISUALIZATION.ID, VISUALIZATION.NAME_PARAM, VISUALIZATION.GREEN, "
          "VISUALIZATION.YELLOW, VISUALIZATION.ORANGE, VISUALIZATION.KZ, VISUALIZATION.ACTIVE, "
          "VISUALIZATION.MIDDLE, VISUALIZATION.TREND, CHANNEL_ID, CONTROL_POINT_ID, "
          "LATEST_MIDDLE_VALUE, LATEST_RAW_VALUE, RUL_ACTIVE, op.TYPE_CORRIDOR, "
          "VISUALIZATION.CORRIDOR_ZERO, VISUALIZATION.CORRIDOR_ACTIVE, VISUALIZATION.TYPE_PARAM, "
          "VISUALIZATION.MESSAGE_SETTINGS, VISUALIZATION.RUL_DATA, VISUALIZATION.VALUE_AT FROM "
          "VISUALIZATION JOIN observed_param op on visualization.name_param = op.name WHERE "
          "SOURCE = 77"}},
        {"readAggregate",
         [&] {
             int i = 0;
             std::string t;
             s.readAggregate(6, i, i, i, i, i, i, t, t, t);
         },
         {"SELECT aggregate.id, node_id, type_aggregate_id, type_equipment_id, status_type, "
          "rul_days, trend_start, aggregate.name, organization_alias FROM aggregate JOIN "
          "observed_node on2 ON aggregate.node_id = on2.id WHERE aggregate.id = (SELECT "
          "aggregate_id FROM control_point WHERE id = 6)"}},
        {"readModuleParam",
         [&] {
             std::vector<module_param> v;
             s.readModuleParam(6, 2, v);
         },
         {"SELECT name, value, type_module, type_param, module_revision, type_settings, "
          "sub_1_packet FROM MODULE_PARAM WHERE TYPE_MODULE = 6 AND MODULE_REVISION = 2"}},
        {"readParamInfo",
         [&] {
             param_info one;
             s.readParamInfo(5, one);
             std::vector<param_info> v;
             s.readParamInfo(7, "2026-03-05 10:00:00", "2026-03-05 13:00:00", v);
         },
         {"SELECT SOURCE, TYPE_MOD, TYPE_PARAM, RECEIPT_DATE, TU_ERROR, PARAM_SETTINGS, "
          "MODULE_CONFIG, KIND FROM PARAM_INFO WHERE ID=5",
          "SELECT ID, SOURCE, TYPE_MOD, TYPE_PARAM, RECEIPT_DATE, TU_ERROR, PARAM_SETTINGS, "
          "MODULE_CONFIG, KIND FROM PARAM_INFO WHERE SOURCE=7 AND type_param<>0 AND "
          "RECEIPT_DATE>'2026-03-05 10:00:00' AND RECEIPT_DATE<'2026-03-05 13:00:00' ORDER BY "
          "RECEIPT_DATE"}},
        {"getArrayResultId",
         [&] {
             std::vector<int> a;
             std::vector<std::string> b;
             std::vector<long> c;
             std::vector<double> d;
             s.getArrayResultId(" WHERE VISUALIZATION_ID = 17 ORDER BY RECEIPT_DATE DESC", "VALUE", a, b, c, d);
         },
         {"SELECT ID, PARAM_INFO_ID, RECEIPT_DATE, VALUE FROM RESULT_BASE  WHERE "
          "VISUALIZATION_ID = 17 ORDER BY RECEIPT_DATE DESC"}},
        {"writeResultBase",
         [&] {
             s.writeResultBase("plant", r, false);
             s.writeResultBase("plant", r, true);
         },
         {"INSERT INTO RESULT_BASE (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, VALUE, STATUS_CALC, "
          "VISUALIZATION_ID, HAS_RAW_DATA) VALUES (nextval('result_base_id_seq'), 501, "
          "TO_TIMESTAMP('2026-03-05 07:04:09.250000','yyyy-mm-dd hh24:mi:ss.ff6'), 123, 2.5, 2, "
          "17, true) ON CONFLICT DO NOTHING",
          "INSERT INTO RESULT_BASE (ID, PARAM_INFO_ID, RECEIPT_DATE, SOURCE, VALUE, STATUS_CALC, "
          "VISUALIZATION_ID, HAS_RAW_DATA) VALUES (nextval('result_base_id_seq'), 501, "
          "TO_TIMESTAMP('2026-03-05 07:04:09.250000','yyyy-mm-dd hh24:mi:ss.ff6'), 123, 2.5, 2, "
          "17, true) ON CONFLICT (VISUALIZATION_ID, RECEIPT_DATE) DO UPDATE SET VALUE = "
          "EXCLUDED.VALUE, STATUS_CALC = EXCLUDED.STATUS_CALC"}},
        {"writeResultTmp",
         [&] {
             s.writeResultTmp({{7, "2026-03-05 07:04:09.5", 1.5}, {9, "2026-3-5 7:4:10", NAN}});
         },
         {"INSERT INTO result_temp (V_ID, RECEIPT_DATE, VALUE) VALUES  (7, "
          "TO_TIMESTAMP('2026-03-05 07:04:09.5','yyyy-mm-dd hh24:mi:ss.ff6'), 1.5),  (9, "
          "TO_TIMESTAMP('2026-3-5 7:4:10','yyyy-mm-dd hh24:mi:ss.ff6'), NULL)"}},
        {"writeLatestData",
         [&] { s.writeLatestData(r); },
         {"UPDATE VISUALIZATION SET LATEST_RAW_VALUE = COALESCE(latest.raw, "
          "VISUALIZATION.LATEST_RAW_VALUE), LATEST_MIDDLE_VALUE = COALESCE(latest.middle, "
          "VISUALIZATION.LATEST_MIDDLE_VALUE), LATEST_TREND_VALUE = COALESCE(latest.trend, "
          "VISUALIZATION.LATEST_TREND_VALUE), LATEST_MONOTONE_VALUE = COALESCE(latest.monotone, "
          "VISUALIZATION.LATEST_MONOTONE_VALUE), VALUE_AT = TO_TIMESTAMP('2026-03-05 07:04:09.250000', "
          "'yyyy-mm-dd hh24:mi:ss.ff6') FROM (VALUES (17, CAST(2.5 AS double precision), CAST(NULL AS "
          "double precision), CAST(2.5 AS double precision), CAST(NULL AS double precision))) AS "
          "latest (id, raw, middle, trend, monotone) WHERE VISUALIZATION.ID = latest.id"}},
        {"writeDefects",
         [&] {
             s.writeDefects(501, {{12, 1}, {5, 2}});
         },
         {"WITH removed AS (DELETE FROM defects WHERE id = 501) INSERT INTO DEFECTS (ID, DEFECT_CODE, "
          "DEFECT_TYPE) VALUES (501, 5, 2)"}},
        {"writeStatusStatusAggregate",
         [&] { s.writeStatusStatusAggregate(2.5f, 10, "2026-03-05 07:04:09"); },
         {"WITH updated AS (UPDATE STATUS_AGGREGATE SET STATUS = 2.5 WHERE AGGREGATE_ID = 10 AND "
          "CALCULATED_AT = TO_TIMESTAMP('2026-03-05 07:04:09','yyyy-mm-dd hh24:mi:ss.ff6') RETURNING 1) "
          "INSERT INTO STATUS_AGGREGATE (ID, AGGREGATE_ID, STATUS, CALCULATED_AT) SELECT "
          "nextval('status_aggregate_id_seq'), 10, 2.5, TO_TIMESTAMP('2026-03-05 "
          "07:04:09','yyyy-mm-dd hh24:mi:ss.ff6') WHERE NOT EXISTS (SELECT 1 FROM updated)"}},
        {"writeStatusControlPoint",
         [&] { s.writeStatusControlPoint(2.5f, 3.0f, 6, "2026-03-05 07:04:09"); },
         {"UPDATE CONTROL_POINT SET STATUS = 2.5, STATUS_MAX = 3, STATUS_AT = "
          "TO_TIMESTAMP('2026-03-05 07:04:09','yyyy-mm-dd hh24:mi:ss.ff6') WHERE ID = 6"}},
        {"setHardwareStatusModule",
         [&] { s.setHardwareStatusModule(10, 5); },
         {"UPDATE module SET hardware_status = (COALESCE(hardware_status, 0) | 32) WHERE source "
          "= 10"}},
        {"notificationSave",
         [&] {
             s.notificationSave("2", 10, "2026-03-05 12:00:00.000000", 0, 0, "", 2, "plant", 0, 3, 4, false, 0);
             s.notificationSave("1", 10, "2026-03-05 12:00:00.000000", 0, 0, "", 2, "plant", 0, 3, 4, false, 0);
         },
         {notification("2", ""), notification("1", " AND STATUS = 0")}},
        {"setNotificationStatus",
         [&] { s.setNotificationStatus("2", 10, "", 1, 0, 2, "plant", 3, 4); },
         {"UPDATE NOTIFICATION SET STATUS = 1 WHERE MESSAGE_CODE = '2' AND SOURCE = 10 AND "
          "GATEWAY_ID IS NULL AND TYPE_MESSAGE_ID = 2 AND STATUS = 0 AND ORGANIZATION_ALIAS = "
          "'plant' AND CHANNEL_ID = 3 AND CONTROL_POINT_ID = 4"}},
        {"getRecommendationCode",
         [&] { s.getRecommendationCode("13", 2); },
         {"SELECT id FROM RECOMMENDATION WHERE message_code ='13' AND type_message_id = 2 AND "
          "enabled=true"}},
        {"instance rows",
         [&] {
             std::string settings;
             s.readVskCalculation(3, settings);
             s.updateCalculation(3, 12, 5000, "2026-3-5 7:4:9");
             s.writeVersion(3, R"({"version":"130b"})");
         },
         {"SELECT settings FROM VSK_CALCULATION  WHERE ID = 3",
          "UPDATE VSK_CALCULATION SET SYNC_TIME = TO_TIMESTAMP('2026-3-5 "
          "7:4:9','yyyy-mm-dd hh24:mi:ss'), LAG = 12, LAST_CALCULATED = 5000 WHERE ID = 3",
          R"(UPDATE VSK_CALCULATION SET VERSION ='{"version":"130b"}' WHERE ID = 3)"}},
        {"recalculation",
         [&] {
             int i = 0;
             long l = 0;
             std::string t;
             s.readRecalculation(i, l, t, t, t);
             s.writeRecalculation(1, 2, "2026-03-05 07:04:09");
             s.claim_recalculation(1, "2026-03-05 07:04:09");
         },
         {"SELECT id, source, time_start, time_stop, time_calculation FROM recalculation WHERE "
          "state=1 AND control=1 ORDER BY created_at ASC LIMIT 1",
          "UPDATE RECALCULATION SET STATE = 2, TIME_CALCULATION='2026-03-05 07:04:09' WHERE ID = "
          "1",
          "UPDATE recalculation SET state=2 WHERE id=1 AND state=1 AND (time_calculation IS NULL OR "
          "time_calculation<'2026-03-05 07:04:09') RETURNING 1"}},
        {"readModule",
         [&] {
             unsigned int config = 0;
             int i = 0;
             bool b = false;
             std::string t;
             s.readModule(100, config, i, i, i, i, b, i, t, t, i);
         },
         {"SELECT TYPE_MODULE, BROADCASTING_PERIOD, GATEWAY_ID, CONFIG, MULTICHANNEL, REVISION, "
          "ID FROM MODULE WHERE SOURCE=100",
          "SELECT cp.aggregate_id, oo.utc_value, oo.alias_name FROM module LEFT JOIN channel ch on "
          "module.source = ch.source JOIN channel_contol_point ccp on(ch.id = ccp.channel_id and "
          "active = true) LEFT JOIN control_point cp on ccp.control_point_id = cp.id LEFT JOIN "
          "aggregate a on cp.aggregate_id = a.id LEFT JOIN observed_node o on a.node_id = o.id "
          "LEFT JOIN organization_object oo on o.organization_alias = oo.alias_name WHERE "
          "module.source=100"}},
        {"getModulesGateway",
         [&] {
             std::vector<module_data> v;
             s.getModulesGateway(1, v);
         },
         {"SELECT SOURCE, BROADCASTING_PERIOD, ORGANIZATION_ALIAS, UTC_VALUE, TYPE_MODULE, "
          "MODULE.CONNECTION_STATUS, MODULE.ID, DATA_IN_UTC_0 FROM MODULE JOIN gateway g on "
          "module.gateway_id = g.id JOIN observed_node o on g.node_id = o.id JOIN "
          "organization_object oo on o.organization_alias = oo.alias_name WHERE GATEWAY_ID = 1 "
          "AND BROADCASTING_PERIOD IS NOT NULL"}},
        {"value histories",
         [&] {
             s.read_recent_values(17, 501, 2, 19);
             s.read_recent_rotor_frequencies(18, 501, "2026-03-02 00:00:00", 0, 1000);
             s.read_recent_rotor_frequencies(18, 501, std::nullopt, 2, 1000);
             s.read_values_between(17, 400, 501);
         },
         {"SELECT ID, RECEIPT_DATE, VALUE FROM RESULT_BASE  WHERE VISUALIZATION_ID = 17 AND PARAM_INFO_ID <= 501 "
          "AND VALUE IS NOT NULL AND STATUS_CALC = 2 ORDER BY RECEIPT_DATE DESC LIMIT 19",
          "SELECT PARAM_INFO_ID, VALUE FROM RESULT_BASE  WHERE VISUALIZATION_ID = 18 AND VALUE > 0 AND VALUE IS "
          "NOT NULL AND PARAM_INFO_ID <= 501 AND RECEIPT_DATE >= TO_TIMESTAMP('2026-03-02 "
          "00:00:00','yyyy-mm-dd hh24:mi:ss.ff6') AND STATUS_CALC = 0 ORDER BY RECEIPT_DATE DESC LIMIT 1000",
          "SELECT PARAM_INFO_ID, VALUE FROM RESULT_BASE  WHERE VISUALIZATION_ID = 18 AND VALUE > 0 AND VALUE IS "
          "NOT NULL AND PARAM_INFO_ID <= 501 AND STATUS_CALC = 2 ORDER BY RECEIPT_DATE DESC LIMIT 1000",
          "SELECT ID, PARAM_INFO_ID, RECEIPT_DATE, VALUE FROM RESULT_BASE  WHERE VISUALIZATION_ID = 17 AND "
          "PARAM_INFO_ID >= 400 AND PARAM_INFO_ID <= 501 ORDER BY RECEIPT_DATE DESC"}},
        {"telemetry histories",
         [&] {
             s.read_first_value_of_day(17, "2026-03-05 07:04:09.25");
             s.read_latest_value(17);
             s.read_values_before(18, 501, 2);
             s.read_previous_telemetry(123, 501);
         },
         {"SELECT VALUE FROM RESULT_BASE WHERE  VISUALIZATION_ID = 17 AND receipt_date >= "
          "(TO_TIMESTAMP('2026-03-05 07:04:09.25', 'yyyy-mm-dd hh24:mi:ss.ff6') - INTERVAL '01' DAY) ORDER BY "
          "receipt_date ASC LIMIT 1",
          "SELECT VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = 17 ORDER BY receipt_date DESC LIMIT 1",
          "SELECT VALUE FROM RESULT_BASE WHERE VISUALIZATION_ID = 18 AND PARAM_INFO_ID < 501 ORDER BY "
          "PARAM_INFO_ID DESC LIMIT 2",
          "SELECT tu_error FROM param_info WHERE type_param = 0 AND source = 123 AND ID < 501 ORDER BY ID DESC "
          "LIMIT 1; "}},
        {"progress",
         [&] {
             s.read_highest_packet_id();
             s.read_highest_processed_packet_id();
             s.read_progress(3);
         },
         {"SELECT ID FROM PARAM_INFO ORDER BY ID DESC LIMIT 1", "SELECT MAX(param_info_id) FROM MATH_HISTORY",
          "SELECT LAST_CALCULATED FROM VSK_CALCULATION WHERE ID = 3"}},
        {"equipment links",
         [&] {
             s.read_control_point_motors(6);
             s.read_control_point_bearings(6);
             s.read_module_links(100);
             s.read_aggregate_of_module(100);
             s.count_recent_packets(100, "2026-3-5 7:4:9", 20);
         },
         {"SELECT motor_id FROM control_point_motor WHERE control_point_id = 6",
          "SELECT bearing_id FROM control_point_bearing WHERE control_point_id = 6",
          "SELECT channel_id, control_point_id FROM module JOIN channel c on module.source = c.source JOIN "
          "channel_contol_point ccp on c.id = ccp.channel_id JOIN control_point cp on ccp.control_point_id = "
          "cp.id WHERE c.source = 100 and ccp.active",
          "SELECT control_point.aggregate_id FROM module INNER JOIN channel ON module.source = channel.source "
          "INNER JOIN channel_contol_point ON channel.id = channel_contol_point.channel_id INNER JOIN "
          "control_point ON channel_contol_point.control_point_id = control_point.id WHERE module.source = 100",
          "SELECT COUNT(*) FROM PARAM_INFO WHERE SOURCE = 100 AND RECEIPT_DATE >= (TO_TIMESTAMP('2026-3-5 "
          "7:4:9','yy-mm-dd hh24:mi:ss') - INTERVAL '20' MINUTE)"}},
        {"request queue",
         [&] {
             s.read_running_requests();
             s.any_request_running();
             s.request_runnable(4);
             s.finish_request_unrun(4);
             s.return_request(4);
             s.try_lock_request(4);
             s.unlock_request(4);
         },
         {"SELECT id FROM recalculation WHERE state=2", "SELECT count(*) FROM recalculation WHERE state=2",
          "SELECT count(*) FROM recalculation WHERE id=4 AND source IS NOT NULL AND source<>0 AND time_start IS "
          "NOT NULL AND time_stop IS NOT NULL AND time_start<time_stop",
          "UPDATE recalculation SET state=3 WHERE id=4",
          "UPDATE recalculation SET state=1 WHERE id=4 AND state=2 RETURNING 1",
          "SELECT pg_try_advisory_lock(7301, 4)::int", "SELECT pg_advisory_unlock(7301, 4)::int"}},
        {"stored columns",
         [&] {
             s.write_result_column(ResultColumn::trend, {{17, "2026-03-05 07:04:09.25", 1.5}});
             s.writeRulVisualization(17, "\\x0102");
         },
         {"TRUNCATE TABLE result_temp",
          // Within the job's unit of work, once the unit has something to keep.
          "SAVEPOINT statement; UPDATE RESULT_BASE SET trend=result_temp.value FROM result_temp WHERE "
          "result_base.visualization_id IN "
          "(17) AND result_base.visualization_id=result_temp.v_id AND "
          "result_base.receipt_date=result_temp.receipt_date",
          "UPDATE visualization SET rul_data = E'\\\\x0102' WHERE id = 17"}},
    };
    for (const Case& c : cases) c.run();

    const std::string received = server_log();
    for (const Case& c : cases) {
        for (const std::string& statement : c.statements) {
            EXPECT_NE(received.find("LOG:  statement: " + statement + "\n"), std::string::npos)
                << c.name << ": " << statement;
        }
    }
}

}  // namespace
