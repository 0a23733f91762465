// Writers of statuses, modes and connection states.
#include <cmath>

#include "src/storage/storage_fixture.h"

namespace {

class StatusWritersTest : public StorageTest {};

TEST_F(StatusWritersTest, HardwareBitIsOredInAlsoIntoNull) {
    db_->exec("INSERT INTO module (id, source, hardware_status) VALUES (1, 10, 3), (2, 11, NULL),"
              "(3, 12, 0), (4, 13, 7)");
    struct Case {
        long source;
        unsigned int bit;
    } cases[] = {{10, 5}, {10, 0}, {11, 2}, {12, 31}};
    for (const Case& c : cases) storage_->setHardwareStatusModule(c.source, c.bit);
    EXPECT_EQ(value("SELECT string_agg(concat_ws('|', source, hardware_status), ';' ORDER BY id) "
                    "FROM module"),
              "10|35;11|4;12|2147483648;13|7");
    EXPECT_THROW(storage_->setHardwareStatusModule(13, 32), std::out_of_range);
    EXPECT_EQ(value("SELECT hardware_status FROM module WHERE source = 13"), "7");
}

TEST_F(StatusWritersTest, StatusesOfControlPointsAndAggregatesWithNullForNonFinite) {
    db_->exec("INSERT INTO control_point (id) VALUES (6), (7); INSERT INTO aggregate (id) VALUES (10)");
    storage_->writeStatusControlPoint(2.5f, 3.0f, 6, "2026-03-05 07:04:09.5");
    storage_->writeStatusControlPoint(NAN, INFINITY, 7, "2026-3-5 7:4:9");
    storage_->writeStatusAggregate(1.25f, 4.0f, 10, "2026-03-05 07:04:09");
    EXPECT_EQ(value("SELECT string_agg(concat_ws('|', id, coalesce(status::text, 'NULL'), "
                    "coalesce(status_max::text, 'NULL'), status_at), ';' ORDER BY id) FROM "
                    "control_point"),
              "6|2.5|3|2026-03-05 07:04:09.5;7|NULL|NULL|2026-03-05 07:04:09");
    EXPECT_EQ(value("SELECT concat_ws('|', status, status_max, status_at) FROM aggregate"),
              "1.25|4|2026-03-05 07:04:09");
}

TEST_F(StatusWritersTest, OneHistoryRowPerAggregateAndTime) {
    storage_->writeStatusStatusAggregate(2.0f, 10, "2026-03-05 07:04:09.5");
    storage_->writeStatusStatusAggregate(3.0f, 10, "2026-03-05 07:04:09.5");
    storage_->writeStatusStatusAggregate(1.0f, 10, "2026-03-05 07:04:10");
    storage_->writeStatusStatusAggregate(1.0f, 11, "2026-03-05 07:04:10");
    EXPECT_EQ(value("SELECT string_agg(concat_ws('|', aggregate_id, status, calculated_at), ';' "
                    "ORDER BY aggregate_id, calculated_at) FROM status_aggregate"),
              "10|3|2026-03-05 07:04:09.5;10|1|2026-03-05 07:04:10;11|1|2026-03-05 07:04:10");
}

TEST_F(StatusWritersTest, ElementStatusMatchesMissingIdsAsNull) {
    storage_->writeStatusStatusElement(10, 2.0f, 501, 0, 0);
    storage_->writeStatusStatusElement(10, 3.0f, 501, 0, 0);
    storage_->writeStatusStatusElement(10, 4.0f, 501, 5, 0);
    EXPECT_EQ(value("SELECT string_agg(concat_ws('|', source, status, param_info_id, "
                    "coalesce(channel_id::text, 'NULL'), coalesce(control_point_id::text, "
                    "'NULL')), ';' ORDER BY status) FROM status_element"),
              "10|3|501|NULL|NULL;10|4|501|5|NULL");
}

TEST_F(StatusWritersTest, ModeAndConnectionStates) {
    db_->exec("INSERT INTO aggregate (id) VALUES (10);"
              "INSERT INTO module (id, source) VALUES (5, 1); INSERT INTO gateway (id) VALUES (5);"
              "INSERT INTO organization_object (alias_name) VALUES ('plant''s')");
    storage_->writeAggregateMode(10, 2);
    storage_->setConnectionStatus("GATEWAY", 5, 1);
    storage_->setConnectionStatus("MODULE", 5, 2);
    storage_->setConnectionStatusOrganization("plant's", 1);
    storage_->setConnectionStatusOrganization("nobody", 1);
    EXPECT_EQ(value("SELECT mode FROM aggregate"), "2");
    EXPECT_EQ(value("SELECT connection_status FROM gateway"), "1");
    EXPECT_EQ(value("SELECT connection_status FROM module"), "2");
    EXPECT_EQ(value("SELECT connection_status FROM organization_object"), "1");
    EXPECT_THROW(storage_->setConnectionStatus("module SET id = 0; --", 5, 0), std::invalid_argument);
    EXPECT_EQ(value("SELECT id FROM module"), "5");
}

}  // namespace
