// A result's values stored, and a duplicate reported as the plant sees it:
// alone, and in a unit of work that holds its writes back with the
// equipment model in memory, where the values and the notice are one
// statement.
#include "storage/result_store.h"
#include "storage/unit_of_work.h"

#include "src/storage/storage_fixture.h"

namespace {

class ResultValues : public StorageTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db_->exec("SELECT create_result_partition(17); SELECT create_result_partition(18);"
                  "INSERT INTO list_of_messages VALUES ('27', true, 'duplicate');"
                  "INSERT INTO recommendation VALUES (9, '27', 2, true, 'check clocks')");
        storage_->load_equipment_model();
    }
    // Stores as the parameter asks: alone, or in a unit of work.
    static void store(const std::string& alias, const calc_result& result, bool check) {
        if (!GetParam()) {
            store_result_values(*storage_, *storage_, *log_, alias, result, check);
            return;
        }
        UnitOfWork work(storage_.get());
        store_result_values(*storage_, *storage_, *log_, alias, result, check);
        work.commit();
    }
    static calc_result result_of(int packet, float value_17, float value_18) {
        calc_result r;
        r.param_info_id = packet;
        r.receipt_date = "2026-03-05 07:04:09.250000";
        r.source = 123456789012;
        r.channel = 3;
        r.control_point = 4;
        for (const auto& [id, v] : {std::pair{17, value_17}, std::pair{18, value_18}}) {
            result_param p;
            p.visualization_id = id;
            p.value = v;
            r.params.push_back(p);
        }
        return r;
    }
};

TEST_P(ResultValues, DuplicateRaisesNotification27OnceAndLaterValuesAreStillWritten) {
    db_->exec("INSERT INTO result_base (param_info_id, receipt_date, source, value, visualization_id) "
              "VALUES (500, '2026-03-05 07:04:09.25', 1, 1, 17)");
    store("pl'ant", result_of(501, 2.0f, 3.0f), false);
    EXPECT_EQ(value("SELECT string_agg(param_info_id || ':' || value, ' ' ORDER BY visualization_id) "
                    "FROM result_base"),
              "500:1 501:3");
    EXPECT_EQ(value("SELECT string_agg(concat_ws('|', message_code, source, date_of_creation, "
                    "status, gateway_id, additional_info, type_message_id, organization_alias, "
                    "recommendation_id, channel_id, control_point_id, visualization_id, "
                    "diagnostic_mode), ';') FROM notification"),
              "27|123456789012|2026-03-05 07:04:09.25|0|2|pl'ant|9|3|4|f");
    EXPECT_EQ(logged(), "error duplicate data\nwrite table notification, pl'ant, error: 27\n");
}

TEST_P(ResultValues, StoredWholeOrReplacedRaisesNothing) {
    store("plant", result_of(501, 1.0f, 2.0f), false);
    store("plant", result_of(502, 5.0f, 6.0f), true);
    EXPECT_EQ(value("SELECT string_agg(param_info_id || ':' || value, ' ' ORDER BY visualization_id) "
                    "FROM result_base"),
              "501:5 501:6");  // a replaced value keeps its packet
    EXPECT_EQ(value("SELECT COUNT(*) FROM notification"), "0");
}

INSTANTIATE_TEST_SUITE_P(AloneOrInAUnit, ResultValues, testing::Bool());

}  // namespace
