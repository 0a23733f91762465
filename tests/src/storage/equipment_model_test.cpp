// The equipment model in memory answers every reader as the reader's own
// statement answers on the database it was read from, NULLs, missing rows,
// repeated keys and the order of rows included; the columns the service
// writes itself come from the database at each call; any other change shows
// from the next reading on.
#include <sstream>

#include "src/storage/storage_fixture.h"
#include "storage/database_misfit.h"
#include "storage/unit_of_work.h"

namespace {

const char* const kPlant = R"SQL(
INSERT INTO organization_object (alias_name, utc_value) VALUES ('plant', 'UTC+3:00'), ('other', NULL);
INSERT INTO observed_node (id, organization_alias) VALUES (1, 'plant'), (2, 'other'), (3, NULL);
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel) VALUES
    (1, 100, 6, 1, 1, 10, '0x2A', true), (2, 100, 7, 2, NULL, NULL, NULL, NULL),
    (3, 200, 9, 1, 2, 5, NULL, false), (4, 400, 5, 1, NULL, NULL, '0x10', NULL);
INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start)
    VALUES (10, 1, 'pump ''A''', 3, 8, 2, NULL, '2026-03-05 07:04:09.5'), (11, 99, 'orphan', 1, 1, 1, 1, NULL),
           (12, 3, NULL, NULL, NULL, NULL, 7, NULL);
INSERT INTO control_point (id, aggregate_id, significance_coefficient) VALUES
    (100, 10, 0.5), (101, 10, NULL), (102, 11, 1), (103, NULL, 1), (104, 12, 2);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES
    (1000, 100, 'x', 'xyz'), (1001, 100, NULL, NULL), (1002, 200, '', ''), (1003, 300, 'y', '');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES
    (1000, 101, false), (1000, 100, true), (1001, 102, NULL), (1002, 104, true), (1002, 999, true);
INSERT INTO motor (id, power, speed, i, u, p2, class_vibro) VALUES (1, 7.5, 1480, 12.9, 380, NULL, 2),
    (2, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO bearing (id, ball_diameter, count_balls, type_bearing, inner_diameter, external_diameter, angle)
    VALUES (1, 7.9375, 9, NULL, 25, 52, 'NaN');
INSERT INTO control_point_motor VALUES (100, 2), (100, 1), (101, 1);
INSERT INTO control_point_bearing VALUES (100, 1), (100, 7);
INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet) VALUES
    ('a', 1.5, 6, 0, 1, 1, 'x'), ('b', NULL, 6, 1, 1, NULL, NULL), ('c', 2, NULL, 0, 1, 1, ''),
    ('d', 3, 6, 0, NULL, 1, ''), ('e', 4, 6, 0, 1, 2, 'y');
INSERT INTO observed_param (name, type_corridor) VALUES ('VEL', 2), ('TEMP', NULL);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param, green, yellow,
                           orange, kz, active, middle, trend, latest_raw_value, latest_middle_value, value_at,
                           rul_active, corridor_zero, corridor_active, message_settings, rul_data) VALUES
    (1, 100, 2, 1000, 100, 'VEL', 2.38, 4.5, 11.2, 0.5, true, false, true, 1.25, 'NaN', '2026-03-05 07:04:09.5',
     true, 3, true, '{"a":1}', '\x0102ff'),
    (2, 100, NULL, NULL, NULL, 'TEMP', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
     NULL, NULL, NULL),
    (3, 100, 1, 1, 1, 'UNKNOWN', 1, 1, 1, 1, true, true, true, 1, 1, NULL, true, 1, true, NULL, NULL),
    (4, 200, 1, 1002, 104, 'VEL', 1, 2, 3, 1, true, true, true, 1, 1, NULL, false, 1, false, NULL, NULL),
    (5, NULL, 1, 1, 1, 'VEL', 1, 1, 1, 1, true, true, true, 1, 1, NULL, true, 1, true, NULL, NULL);
INSERT INTO list_of_messages (code, visible) VALUES ('13', true), ('14', false), ('15', NULL);
INSERT INTO recommendation (id, message_code, type_message_id, enabled) VALUES
    (1, '13', 2, true), (2, '13', NULL, true), (3, '13', 3, false), (4, NULL, 2, true), (5, '14', 2, true);
)SQL";

std::string text_of(const channel& c) {
    std::ostringstream out;
    out << c.id << '|' << c.control_point_id << '|' << c.raw_param << '|' << c.axis_order << '|' << c.active;
    return out.str();
}

std::string text_of(const visualization& v) {
    std::ostringstream out;
    out << v.id << '|' << v.source << '|' << v.type_param << '|' << v.channel_id << '|' << v.control_point_id << '|'
        << v.name_param << '|' << v.green << '|' << v.yellow << '|' << v.orange << '|' << v.kz << '|' << v.active << '|'
        << v.middle << '|' << v.trend << '|' << v.latest_middle_value << '|' << v.latest_raw_value << '|' << v.value_at
        << '|' << v.rul_active << '|' << v.type_corridor << '|' << v.corridor_zero << '|' << v.corridor_active << '|'
        << v.message_settings << '|' << v.rul_data;
    return out.str();
}

std::string text_of(const module_param& p) {
    std::ostringstream out;
    out << p.name << '|' << p.value << '|' << p.type_module << '|' << p.type_param << '|' << p.module_revision << '|'
        << p.type_settings << '|' << p.sub_1_packet;
    return out.str();
}

template <typename T>
std::string list_of(const std::vector<T>& items) {
    std::string text;
    for (const T& item : items) text += text_of(item) + ";";
    return text;
}

std::string ids_of(const std::vector<int>& ids) {
    std::string text;
    for (const int id : ids) text += std::to_string(id) + ",";
    return text;
}

// Everything the readers of the model answer for the plant's keys (and
// keys it does not hold), each reader's out-arguments starting from values
// that show which ones it left alone.
std::string answers(WorkPostgreSQL& s) {
    std::ostringstream out;
    for (const long source : {100L, 200L, 300L, 400L, 999L}) {
        unsigned int config = 1;
        int type = -1, gateway = -1, revision = -1, period = -1, aggregate = -1, id = -1;
        bool multichannel = true;
        std::string utc = "?", alias = "?";
        s.readModule(source, config, type, gateway, revision, period, multichannel, aggregate, utc, alias, id);
        out << "module " << source << ": " << config << '|' << type << '|' << gateway << '|' << revision << '|'
            << period << '|' << multichannel << '|' << aggregate << '|' << utc << '|' << alias << '|' << id << "\n";
        std::vector<channel> channels{channel{}};
        s.readChannel(source, channels);
        out << "channels " << source << ": " << list_of(channels) << "\n";
        std::vector<visualization> shown;
        s.readVisualization(source, shown);
        out << "visualizations " << source << ": " << list_of(shown) << "\n";
        std::vector<visualization> settings;
        s.read_visualization_settings(source, settings);
        out << "settings " << source << ": " << list_of(settings) << "\n";
    }
    for (const int point : {0, 100, 101, 102, 103, 104, 999}) {
        int values[6] = {-1, -1, -1, -1, -1, -1};
        std::string trend_start = "?", name = "?", alias = "?";
        s.readAggregate(point, values[0], values[1], values[2], values[3], values[4], values[5], trend_start, name,
                        alias);
        out << "aggregate of " << point << ": " << ids_of({values, values + 6}) << trend_start << '|' << name << '|'
            << alias << "\n";
        out << "motors of " << point << ": " << ids_of(s.read_control_point_motors(point)) << "\n";
        out << "bearings of " << point << ": " << ids_of(s.read_control_point_bearings(point)) << "\n";
    }
    for (const int aggregate : {10, 11, 12, 999}) {
        std::map<int, float> coefficients{{101, 9.0f}};
        s.readControlPoint(aggregate, coefficients);
        out << "points of " << aggregate << ":";
        for (const auto& [point, coefficient] : coefficients) out << ' ' << point << '=' << coefficient;
        out << "\n";
    }
    for (const int id : {1, 2, 9}) {
        int v[6] = {-1, -1, -1, -1, -1, -1};
        s.readMotor(id, v[0], v[1], v[2], v[3], v[4], v[5]);
        out << "motor " << id << ": " << ids_of({v, v + 6}) << "\n";
        double d[4] = {-1, -1, -1, -1};
        int balls = -1, type = -1;
        s.readBearing(id, d[0], balls, type, d[1], d[2], d[3]);
        out << "bearing " << id << ": " << d[0] << '|' << balls << '|' << type << '|' << d[1] << '|' << d[2] << '|'
            << d[3] << "\n";
    }
    for (const auto& [type, revision] : {std::pair{6, 1}, std::pair{6, 0}, std::pair{7, 2}, std::pair{0, 0}}) {
        std::vector<module_param> params;
        s.readModuleParam(type, revision, params);
        out << "params " << type << '/' << revision << ": " << list_of(params) << "\n";
    }
    for (const char* code : {"13", "14", "15", "99"}) {
        out << "message " << code << ": " << s.isMessageActive(code);
        for (const int type : {0, 2, 3}) out << ' ' << s.getRecommendationCode(code, type);
        out << "\n";
    }
    for (const int id : {1, 2, 3, 4, 5, 9}) {
        out << "recommendation " << id << ":";
        for (const int type : {0, 2, 3}) out << ' ' << s.isRecommendationActive(id, type);
        out << "\n";
    }
    return out.str();
}

class EquipmentModelTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db_->exec(kPlant);
        memory_ = std::make_unique<WorkPostgreSQL>("", db_->name(), "", "", log_.get());
    }
    std::unique_ptr<WorkPostgreSQL> memory_;
};

TEST_F(EquipmentModelTest, MemoryAnswersAsTheStatementsDo) {
    const std::string from_statements = answers(*storage_);
    EXPECT_TRUE(memory_->knows_source(999));  // no model: every source
    memory_->load_equipment_model();
    EXPECT_EQ(answers(*memory_), from_statements);
    EXPECT_FALSE(memory_->knows_source(300));  // channels, but no module
    EXPECT_FALSE(memory_->knows_source(999));
    // The model answers without the database: but for the stored values.
    db_->exec("ALTER TABLE module RENAME TO module_away; ALTER TABLE motor RENAME TO motor_away");
    int v[6] = {};
    memory_->readMotor(1, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(v[1], 1480);
    EXPECT_TRUE(memory_->knows_source(100));
    db_->exec("ALTER TABLE module_away RENAME TO module; ALTER TABLE motor_away RENAME TO motor");
}

TEST_F(EquipmentModelTest, WrittenColumnsAreCurrentAndOtherChangesShowAfterTheNextReading) {
    memory_->load_equipment_model();
    db_->exec("UPDATE visualization SET latest_raw_value = 7.5, value_at = '2026-03-06 00:00:00', "
              "rul_data = '\\x01', yellow = 99 WHERE id = 1;"
              "INSERT INTO module (id, source, type_module) VALUES (9, 900, 6);"
              "INSERT INTO list_of_messages (code, visible) VALUES ('16', true)");
    std::vector<visualization> shown;
    memory_->readVisualization(100, shown);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].latest_raw_value, 7.5);
    EXPECT_EQ(shown[0].value_at, "2026-03-06 00:00:00");
    EXPECT_EQ(shown[0].rul_data, "\\x01");
    EXPECT_EQ(shown[0].yellow, 4.5f);  // configured: as read
    EXPECT_FALSE(memory_->knows_source(900));
    EXPECT_FALSE(memory_->isMessageActive("16"));

    memory_->load_equipment_model();
    shown.clear();
    memory_->readVisualization(100, shown);
    EXPECT_EQ(shown[0].yellow, 99.0f);
    EXPECT_TRUE(memory_->knows_source(900));
    EXPECT_TRUE(memory_->isMessageActive("16"));
    EXPECT_EQ(answers(*memory_), answers(*storage_));
}

TEST_F(EquipmentModelTest, AFailedReadingKeepsTheModelAndNoTransaction) {
    memory_->load_equipment_model();
    db_->exec("ALTER TABLE bearing RENAME TO bearing_away; INSERT INTO module (id, source) VALUES (9, 900)");
    // A table gone: the database no longer fits, which ends the service.
    EXPECT_THROW(memory_->load_equipment_model(), storage::DatabaseMisfit);
    EXPECT_FALSE(memory_->knows_source(900));
    // The session is in no transaction: a unit begins as usual.
    UnitOfWork work(memory_.get());
    memory_->writeDefects(1, {{2, 3}});
    work.commit();
    EXPECT_EQ(value("SELECT count(*) FROM defects"), "1");
    db_->exec("ALTER TABLE bearing_away RENAME TO bearing");

    memory_->begin_work();
    EXPECT_THROW(memory_->load_equipment_model(), std::logic_error);
    memory_->rollback_work();
}

}  // namespace
