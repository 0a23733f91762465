// Texts with apostrophes, double quotes and backslashes reach the database
// unchanged through every operation that hands a text to a statement, also
// as an element of an array.
#include <functional>

#include "src/storage/storage_fixture.h"

namespace {

class QuotingTest : public StorageTest {};

Notice quoted_notice() {
    Notice n;
    n.source = 10;
    n.time = "2026-03-05 07:04:09";
    n.level = 2;
    n.additional_info = "it's";
    n.organization_alias = "o'brien";
    n.channel = 3;
    n.control_point = 4;
    return n;
}

TEST_F(QuotingTest, ApostrophesAreStoredAndMatchedAsText) {
    db_->exec("INSERT INTO list_of_messages (code, visible) VALUES ('2''x', true);"
              "INSERT INTO recommendation (id, message_code, type_message_id, enabled) VALUES "
              "(4, '2''x', 2, true);"
              "INSERT INTO organization_object (alias_name) VALUES ('o''brien');"
              "INSERT INTO vsk_calculation (id) VALUES (2);"
              "SELECT create_result_partition(17)");
    calc_result r;
    r.param_info_id = 1;
    r.receipt_date = "2026-03-05 07:04:09";
    result_param p;
    p.name_param = R"(it's "a" \b)";
    p.visualization_id = 17;
    p.value = 1.0f;
    r.params = {p};

    struct Case {
        const char* name;
        std::function<void()> run;
        const char* check;
        const char* expected;
    } cases[] = {
        {"message list", [] { EXPECT_TRUE(storage_->isMessageActive("2'x")); }, "SELECT 1", "1"},
        {"recommendation", [] { EXPECT_EQ(storage_->getRecommendationCode("2'x", 0), 4); }, "SELECT 1", "1"},
        {"system notification",
         [] {
             storage_->raise("2'x", quoted_notice());
             storage_->raise("2'x", quoted_notice());
         },
         "SELECT string_agg(concat_ws('|', message_code, additional_info, organization_alias, "
         "recommendation_id), ';') FROM notification",
         "2'x|it's|o'brien|4"},
        {"closing", [] { storage_->close("2'x", quoted_notice()); }, "SELECT status FROM notification", "1"},
        {"organization", [] { storage_->setConnectionStatusOrganization("o'brien", 1); },
         "SELECT connection_status FROM organization_object", "1"},
        {"instance address",
         [] {
             storage_->writeCalculation(1, "host'1", 0);
             storage_->updateCalculation(2, "host'2");
         },
         "SELECT string_agg(ip, ';' ORDER BY id) FROM vsk_calculation", "host'1;host'2"},
        {"version", [] { storage_->writeVersion(1, R"({"label":"it's"})"); },
         "SELECT version FROM vsk_calculation WHERE id = 1", R"({"label":"it's"})"},
        {"wide result", [&] { storage_->writeResult("o'brien", r); }, "SELECT name_param FROM result",
         R"(it's "a" \b)"},
        {"duplicate result notification",
         [&] {
             storage_->writeResultBase("o'brien", r, false);
             storage_->writeResultBase("o'brien", r, false);
         },
         "SELECT COUNT(*) FROM notification WHERE message_code = '27'", "0"},
    };
    for (const Case& c : cases) {
        ASSERT_NO_THROW(c.run()) << c.name;
        EXPECT_EQ(value(c.check), c.expected) << c.name;
    }
}

TEST_F(QuotingTest, TimeTextsCannotWidenAStatement) {
    db_->exec("INSERT INTO param_info (id, type_param, receipt_date) VALUES "
              "(1, 0, '2026-03-05 10:00:00'), (2, 2, '2026-03-05 11:00:00')");
    const std::string widening = "2000-01-01' OR type_param=0 OR RECEIPT_DATE>'2000-01-01";
    std::vector<param_info> packets;
    try {
        storage_->readParamInfo(0, widening, "2100-01-01", packets);
    } catch (const pqxx::sql_error& e) {
        EXPECT_EQ(e.sqlstate().substr(0, 2), "22") << e.what();  // a bad value, not bad SQL
    }
    for (const param_info& p : packets) EXPECT_NE(p.type_param, 0);

    db_->exec("INSERT INTO recalculation (id, state) VALUES (1, 1), (2, 1)");
    try {
        storage_->writeRecalculation(1, 3, "2026-03-05' WHERE ID = 2 --");
    } catch (const pqxx::sql_error& e) {
        EXPECT_EQ(e.sqlstate().substr(0, 2), "22") << e.what();
    }
    try {
        storage_->claim_recalculation(1, "2026-03-05') OR (id = 2 --");
    } catch (const pqxx::sql_error& e) {
        EXPECT_EQ(e.sqlstate().substr(0, 2), "22") << e.what();
    }
    EXPECT_EQ(value("SELECT state FROM recalculation WHERE id = 2"), "1");
}

}  // namespace
