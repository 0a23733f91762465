// Writers of results, processing records, defects and scratch rows.
#include <cmath>
#include <locale>

#include "src/storage/storage_fixture.h"

namespace {

const float nan = std::nanf("");

result_param param(int visualization_id, float value) {
    result_param p;
    p.name_param = "V" + std::to_string(visualization_id);
    p.visualization_id = visualization_id;
    p.value = value;
    return p;
}

calc_result result_of(std::vector<result_param> params) {
    calc_result r;
    r.param_info_id = 501;
    r.receipt_date = "2026-03-05 07:04:09.250000";
    r.source = 123456789012;
    r.channel = 3;
    r.control_point = 4;
    r.status_calc = 2;
    r.status_vector = 0xC0000001u;
    r.has_raw_data = false;
    r.params = std::move(params);
    return r;
}

class ResultWritersTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db_->exec("SELECT create_result_partition(17); SELECT create_result_partition(18);"
                  "SELECT create_result_partition(19);"
                  "INSERT INTO list_of_messages VALUES ('27', true, 'duplicate');"
                  "INSERT INTO recommendation VALUES (9, '27', 2, true, 'check clocks')");
    }
    static std::string stored(int visualization_id, const std::string& columns) {
        pqxx::result r = db_->exec("SELECT " + columns + " FROM RESULT_" + std::to_string(visualization_id));
        std::string text;
        for (const auto& row : r) {
            for (const auto& f : row) text += std::string(f.is_null() ? "NULL" : f.c_str()) + "|";
            text += ";";
        }
        return text;
    }
};

TEST_F(ResultWritersTest, OneRowPerNamedValueWithNullForNaN) {
    storage_->writeResultBase("plant", result_of({param(17, 2.5f), param(18, nan)}), false);
    EXPECT_EQ(stored(17, "param_info_id, receipt_date, source, value, status_calc, "
                         "visualization_id, has_raw_data"),
              "501|2026-03-05 07:04:09.25|123456789012|2.5|2|17|f|;");
    EXPECT_EQ(stored(18, "value"), "NULL|;");
    EXPECT_EQ(logged(), "write result_base: 2 param\n");

    storage_->writeResultBase("plant", result_of({}), false);
    EXPECT_EQ(logged(), "write result_base: 2 param\n");
}

TEST_F(ResultWritersTest, DuplicateIsRefusedAloneAndReportedToTheCaller) {
    EXPECT_TRUE(storage_->writeResultBase("plant", result_of({param(17, 1.0f), param(19, 1.0f)}), false));
    std::remove(log_path_.c_str());

    calc_result again = result_of({param(17, 2.0f), param(18, 3.0f), param(19, 4.0f)});
    again.param_info_id = 502;
    EXPECT_FALSE(storage_->writeResultBase("pl'ant", again, false));

    EXPECT_EQ(stored(17, "param_info_id, value"), "501|1|;");
    EXPECT_EQ(stored(18, "param_info_id, value"), "502|3|;");
    EXPECT_EQ(stored(19, "param_info_id, value"), "501|1|;");
    // What the duplicate means for the plant is the caller's to say.
    EXPECT_EQ(value("SELECT COUNT(*) FROM notification"), "0");
    EXPECT_EQ(logged(), "");
}

TEST_F(ResultWritersTest, DuplicateIsRecognisedByItsStateWhateverTheIndexName) {
    // A partition made without the schema's function gets an index name of
    // the server's choosing.
    db_->exec("CREATE TABLE result_30 PARTITION OF result_base FOR VALUES IN (30)");
    EXPECT_TRUE(storage_->writeResultBase("plant", result_of({param(30, 1.0f)}), false));
    EXPECT_FALSE(storage_->writeResultBase("plant", result_of({param(30, 2.0f), param(17, 3.0f)}), false));
    EXPECT_EQ(stored(30, "value"), "1|;");
    EXPECT_EQ(stored(17, "value"), "3|;");
}

TEST_F(ResultWritersTest, CheckedWriteReplacesTheStoredValue) {
    storage_->writeResultBase("plant", result_of({param(17, 1.0f)}), false);
    calc_result again = result_of({param(17, nan), param(18, 6.5f)});
    again.param_info_id = 777;
    again.status_calc = 3;
    again.has_raw_data = true;
    EXPECT_TRUE(storage_->writeResultBase("plant", again, true));
    EXPECT_EQ(stored(17, "param_info_id, value, status_calc, has_raw_data"), "501|NULL|3|f|;");
    EXPECT_EQ(stored(18, "param_info_id, value, status_calc"), "777|6.5|3|;");
    EXPECT_EQ(value("SELECT COUNT(*) FROM notification"), "0");
}

TEST_F(ResultWritersTest, StatementErrorsOtherThanDuplicatesPropagate) {
    // Checked: the per-visualization table is missing.
    EXPECT_THROW(storage_->writeResultBase("plant", result_of({param(40, 1.0f)}), true), pqxx::sql_error);
    // Unchecked: no partition takes the row.
    EXPECT_THROW(storage_->writeResultBase("plant", result_of({param(17, 1.0f), param(40, 1.0f)}), false),
                 pqxx::sql_error);
    EXPECT_EQ(stored(17, "value"), "");  // the result's values are one statement
    EXPECT_EQ(value("SELECT COUNT(*) FROM notification"), "0");
}

TEST_F(ResultWritersTest, ProcessingRecordIsInsertedOnceAndThenUpdated) {
    calc_result empty = result_of({});
    storage_->writeResultMathHistory("", empty);
    EXPECT_EQ(value("SELECT COUNT(*) FROM math_history"), "0");

    storage_->writeResultMathHistory("", result_of({param(17, 1.0f)}));
    EXPECT_EQ(value("SELECT concat_ws('|', param_info_id, status_calc, status_vector, "
                    "has_raw_data) FROM math_history"),
              "501|2|3221225473|f");
    // The calculation time is the current UTC time, to the second.
    EXPECT_EQ(value("SELECT abs(extract(epoch from calculated_at - "
                    "(now() AT TIME ZONE 'UTC'))) < 5 FROM math_history"),
              "t");

    empty.status_calc = 1;
    empty.has_raw_data = true;
    storage_->writeResultMathHistory("", empty);
    EXPECT_EQ(value("SELECT concat_ws('|', COUNT(*), MAX(status_calc), bool_and(has_raw_data)) "
                    "FROM math_history"),
              "1|1|t");
}

TEST_F(ResultWritersTest, OneDefectRowPerPacketWithTheSmallestCode) {
    db_->exec("INSERT INTO defects VALUES (501, 40, 3), (501, 41, 3), (502, 1, 1)");
    storage_->writeDefects(501, {{12, 1}, {5, 2}});
    EXPECT_EQ(value("SELECT string_agg(concat_ws('|', id, defect_code, defect_type), ';' ORDER BY "
                    "id) FROM defects"),
              "501|5|2;502|1|1");
    EXPECT_EQ(logged(), "write defect\n");
    storage_->writeDefects(502, {});
    EXPECT_EQ(value("SELECT COUNT(*) FROM defects WHERE id = 502"), "0");
}

TEST_F(ResultWritersTest, ScratchRowsInOneStatementReturningTheirIds) {
    // The scratch table is the connection's own and keeps its rows until
    // the end of the transaction.
    storage_->begin_work();
    const std::string ids = storage_->writeResultTmp(
        {{7, "2026-03-05 07:04:09.5", 1.5}, {7, "2026-03-05 07:04:10", NAN}, {9, "2026-3-5 7:4:11", INFINITY}});
    EXPECT_EQ(ids, "7, 7, 9");
    EXPECT_EQ(storage_->getValueString("SELECT string_agg(concat_ws('|', v_id, receipt_date, "
                                       "coalesce(value::text, 'NULL')), ';' ORDER BY receipt_date) FROM result_temp"),
              "7|2026-03-05 07:04:09.5|1.5;7|2026-03-05 07:04:10|NULL;9|2026-03-05 07:04:11|NULL");
    EXPECT_EQ(value("SELECT count(*) FROM result_temp"), "0");
    storage_->commit_work();
    EXPECT_EQ(storage_->getValueInt("SELECT count(*) FROM result_temp"), 0);
    EXPECT_EQ(storage_->writeResultTmp({}), "");
}

TEST_F(ResultWritersTest, LatestFiniteValuesAndTheirTime) {
    db_->exec("INSERT INTO visualization (id, latest_raw_value, latest_middle_value, "
              "latest_trend_value, latest_monotone_value) VALUES "
              "(17, 1, 1, 1, 1), (18, 1, 1, 1, 1), (19, 1, 1, 1, 1)");
    const auto latest = [](int id) {
        return value("SELECT concat_ws('|', latest_raw_value, latest_middle_value, "
                     "latest_trend_value, latest_monotone_value, coalesce(value_at::text, '-')) "
                     "FROM visualization WHERE id = " +
                     std::to_string(id));
    };
    result_param a = param(17, 4.0f);
    a.trend = 2.5f;
    calc_result r = result_of({a, param(18, nan)});
    storage_->writeLatestData(r);
    EXPECT_EQ(latest(17), "4|1|2.5|1|2026-03-05 07:04:09.25");
    EXPECT_EQ(latest(18), "1|1|1|1|2026-03-05 07:04:09.25");

    r = result_of({param(19, nan), param(17, 8.0f)});
    r.receipt_date.clear();
    storage_->writeLatestData(r);
    EXPECT_EQ(latest(19), "1|1|1|1|-");
    EXPECT_EQ(latest(17), "8|1|2.5|1|2026-03-05 07:04:09.25");
}

TEST_F(ResultWritersTest, RemainingLifeDataTakesOnlyHexadecimalBytes) {
    db_->exec("INSERT INTO visualization (id) VALUES (17)");
    storage_->writeRulVisualization(17, "\\x0102fF");
    EXPECT_EQ(value("SELECT rul_data FROM visualization"), "\\x0102ff");
    for (const char* bad : {"\\x01' || 'x", "\\x0g", "0102", "'\\x01'", "\\"}) {
        EXPECT_THROW(storage_->writeRulVisualization(17, bad), std::invalid_argument) << bad;
    }
    EXPECT_EQ(value("SELECT rul_data FROM visualization"), "\\x0102ff");
}

TEST_F(ResultWritersTest, WideResultTableInsertsThenUpdatesAndReportsDuplicates) {
    storage_->writeResult("plant", result_of({param(17, 1.0f), param(18, nan)}));
    EXPECT_EQ(value("SELECT string_agg(concat_ws('|', param_info_id, name_param, "
                    "coalesce(value::text, 'NULL'), status_calc, status_vector, visualization_id, "
                    "has_raw_data), ';' ORDER BY visualization_id) FROM result"),
              "501|V17|1|2|3221225473|17|f;501|V18|NULL|2|3221225473|18|f");
    EXPECT_EQ(logged(), "write result: 2 param\n");

    calc_result update = result_of({param(17, 5.0f), param(19, 6.0f)});
    update.status_calc = 3;
    storage_->writeResult("plant", update);
    EXPECT_EQ(value("SELECT string_agg(concat_ws('|', visualization_id, value, status_calc), ';' "
                    "ORDER BY visualization_id) FROM result"),
              "17|5|3;18|2;19|6|3");

    calc_result other = result_of({param(17, 9.0f)});
    other.param_info_id = 502;
    EXPECT_FALSE(storage_->writeResult("plant", other));
    EXPECT_EQ(value("SELECT COUNT(*) FROM result"), "3");
    EXPECT_EQ(value("SELECT COUNT(*) FROM notification"), "0");

    std::remove(log_path_.c_str());
    storage_->writeResult("plant", result_of({}));
    EXPECT_EQ(logged(), "result not recorded\n");
}

// A decimal comma in the program's locale changes neither the texts of the
// statements nor the reading of numbers.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST_F(ResultWritersTest, DecimalPointWhateverTheLocale) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    storage_->writeResultBase("plant", result_of({param(17, 0.5f)}), false);
    std::vector<std::vector<double>> rows;
    storage_->readDataTable("SELECT VALUE FROM RESULT_17", rows);
    std::locale::global(previous);
    EXPECT_EQ(stored(17, "value"), "0.5|;");
    EXPECT_EQ(rows, (std::vector<std::vector<double>>{{0.5}}));
}

}  // namespace
