// The service process over four real recordings of a motor test rig with
// seeded bearing faults (tests/data/bearing_records: a 1.5 kW four-pole
// motor on 60 Hz mains, drive-end bearing 6205, 12 kHz), each sent as a
// one-axis packet of module type 12 with "level_gate" 0.05: the
// prewhitened envelope and "bearing_prominence" 5 tell the inner and the
// outer race apart and leave the healthy bearing alone; the converter-fed
// search scored by harmonics finds the shaft of every record; with
// "zoom_method" 2 (every zoom-DFT grid by the chirp-z transform) the
// mains-fed packets store the codes and status words of the direct sums
// and values within 1e-9 of theirs.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "service_process.h"
#include "support/npy_record.h"
#include "vibration_service_plant.h"

#ifndef BEARING_RECORDS_DIR
#error "BEARING_RECORDS_DIR names the folder of the bearing records"
#endif

namespace {

using namespace std::chrono_literals;
using namespace vibration_service;

// The samples (g) of a record.
std::vector<double> bearing_record(const std::string& name) {
    return npy_float32_record(std::string(BEARING_RECORDS_DIR) + "/" + name + ".npy");
}

struct Record {
    const char* name;
    double shaft_hz;  // the rig's tachometer
};
constexpr Record kRecords[] = {
    {"healthy", 1796 / 60.0}, {"inner_race", 1797 / 60.0}, {"outer_race", 1796 / 60.0}, {"ball", 1796 / 60.0}};

// The 6205 bearing at control point 211 (pitch (25 + 53.08) / 2 = 39.04
// mm), the type-12 module at 12 kHz with the settings of a quiet 60 Hz
// machine, the bearing values and prominences shown on its channel 334,
// the bearing codes visible.
constexpr const char* kRecordsPlant = R"SQL(
INSERT INTO bearing (id, ball_diameter, count_balls, type_bearing, inner_diameter, external_diameter, angle)
    VALUES (503, 7.94, 9, 1, 25.0, 53.08, 0);
UPDATE control_point_bearing SET bearing_id = 503 WHERE control_point_id = 211;
UPDATE module_param SET value = 12000 WHERE name = 'fd' AND type_module = 12;
INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet) VALUES
    ('level_gate', 0.05, 12, 0, 1, 1, ''), ('supply_hz', 60, 12, 0, 1, 1, ''),
    ('bearing_method', 3, 12, 0, 1, 1, ''), ('bearing_prominence', 5, 12, 0, 1, 1, '');
INSERT INTO observed_param (name, type_corridor) VALUES ('BSF', 1), ('BEARING_OUTER_RING_PROMINENCE', 1),
    ('BEARING_INNER_RING_PROMINENCE', 1), ('FTF_PROMINENCE', 1), ('BSF_PROMINENCE', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend)
SELECT 790 + n.k, 3012, 1, 334, 211, n.name, 5, 10, 20, 1, true, false, false
FROM (VALUES (0, 'BSF'), (1, 'BEARING_OUTER_RING_PROMINENCE'), (2, 'BEARING_INNER_RING_PROMINENCE'),
             (3, 'FTF_PROMINENCE'), (4, 'BSF_PROMINENCE')) AS n(k, name);
SELECT create_result_partition(id) FROM visualization WHERE id BETWEEN 790 AND 794;
INSERT INTO list_of_messages (code, visible, description) VALUES
    ('2011', true, 'outer ring'), ('2012', true, 'inner ring'), ('2013', true, 'ball'), ('2014', true, 'cage')
    ON CONFLICT (code) DO UPDATE SET visible = true;
)SQL";

constexpr int kFrm = 764, kBsf = 790, kOuterProminence = 791, kInnerProminence = 792;

class BearingRecords : public testing::Test {
protected:
    BearingRecords() {
        load_vibration_plant(db);
        db.exec(kRecordsPlant);
    }

    // Packet `id` of the type-12 module with the samples first … last − 1.
    void packet(int id, const std::vector<double>& g, std::size_t first, std::size_t last) {
        insert_packet_row(db, id, kAdapters[3]);
        insert_sensor_row(db, id, Sensor::ads131_single, "x",
                          std::vector<double>(g.begin() + static_cast<std::ptrdiff_t>(first),
                                              g.begin() + static_cast<std::ptrdiff_t>(last)));
    }

    double stored(int packet, int visualization) {
        const pqxx::result rows =
            db.exec("SELECT value FROM result_base WHERE param_info_id = " + std::to_string(packet) +
                    " AND visualization_id = " + std::to_string(visualization));
        return rows.empty() || rows[0][0].is_null() ? NAN : rows[0][0].as<double>();
    }

    // Packets first … first + 3: the four records whole, in the order of
    // kRecords.
    void whole_records(int first) {
        for (const Record& r : kRecords) {
            const std::vector<double> g = bearing_record(r.name);
            packet(first++, g, 0, g.size());
        }
    }

    // Every stored value of the packet by visualization (NaN for NULL).
    std::map<int, double> results(int packet) {
        std::map<int, double> values;
        for (const auto& row : db.exec("SELECT visualization_id, value FROM result_base WHERE param_info_id = " +
                                       std::to_string(packet))) {
            values[row[0].as<int>()] = row[1].is_null() ? NAN : row[1].as<double>();
        }
        return values;
    }

    // The packet's status code and word as "code:word".
    std::string status(int packet) {
        const pqxx::result rows = db.exec("SELECT status_calc || ':' || status_vector FROM math_history WHERE "
                                          "param_info_id = " +
                                          std::to_string(packet));
        return rows.empty() ? "" : rows[0][0].c_str();
    }

    // The packet's DEFECTS row as "code:level", "" without one.
    std::string defect(int packet) {
        const pqxx::result rows =
            db.exec("SELECT defect_code || ':' || defect_type FROM defects WHERE id = " + std::to_string(packet));
        return rows.empty() ? "" : rows[0][0].c_str();
    }

    // The bearing notifications of the packet's receipt time.
    std::string notified(int packet) {
        const pqxx::result rows =
            db.exec("SELECT coalesce(string_agg(n.message_code, ' ' ORDER BY n.message_code), '') FROM notification n "
                    "JOIN param_info p ON p.receipt_date = n.date_of_creation WHERE p.id = " +
                    std::to_string(packet) + " AND n.message_code LIKE '201_'");
        return rows[0][0].c_str();
    }

    TestDatabase db;
};

}  // namespace

TEST_F(BearingRecords, PrewhitenedEnvelopeTellsTheRacesApartHarmonicSearchFindsTheShaftChirpZKeepsTheResults) {
    // Mains-fed: packets 2 … 5 the four records, 6 and 7 the halves of the
    // healthy one.
    whole_records(2);
    const std::vector<double> healthy = bearing_record("healthy");
    packet(6, healthy, 0, healthy.size() / 2);
    packet(7, healthy, healthy.size() / 2, healthy.size());
    insert_packet(db, 8, kAdapters[0]);  // past the stop id
    {
        ServiceProcess service({"-name", db.name(), "-stop", "8"});
        ASSERT_EQ(service.wait(600s), 0) << service.output();
    }

    for (int packet = 2; packet <= 5; ++packet) {
        const Record& r = kRecords[packet - 2];
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(stored(packet, kFrm), r.shaft_hz, 0.005 * r.shaft_hz);
    }
    // The healthy bearing raises nothing; the inner and the outer race
    // stand out far beyond twice the setting. The ball record's small fault
    // does not stand out (about 2.5 at most) and raises nothing either;
    // that is what the method sees, not what the test asks of it.
    EXPECT_EQ(defect(2), "");
    EXPECT_EQ(notified(2), "");
    EXPECT_EQ(defect(3), "12:2");
    EXPECT_EQ(notified(3), "2012");
    EXPECT_GE(stored(3, kInnerProminence), 10.0);
    EXPECT_EQ(defect(4), "11:2");
    EXPECT_EQ(notified(4), "2011");
    EXPECT_GE(stored(4, kOuterProminence), 10.0);
    for (const int half : {6, 7}) {
        EXPECT_EQ(defect(half), "") << half;
        EXPECT_EQ(notified(half), "") << half;
    }
    // The ball value of the healthy record is much the same in both halves.
    const double first = stored(6, kBsf), second = stored(7, kBsf);
    EXPECT_LT(std::max(first, second), 2.0 * std::min(first, second));

    // Converter-fed with the search scored by harmonics: packets 9 … 12.
    const std::string mains_fed_config = db.exec("SELECT config FROM module WHERE source = 3012")[0][0].c_str();
    db.exec("UPDATE module SET config = '0x100' WHERE source = 3012; "
            "INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, "
            "sub_1_packet) VALUES ('rotor_search', 1, 12, 0, 1, 1, '')");
    whole_records(9);
    insert_packet(db, 13, kAdapters[0]);  // past the stop id
    ServiceProcess service({"-name", db.name(), "-stop", "13"});
    ASSERT_EQ(service.wait(600s), 0) << service.output();
    for (int packet = 9; packet <= 12; ++packet) {
        const Record& r = kRecords[packet - 9];
        EXPECT_NEAR(stored(packet, kFrm), r.shaft_hz, 0.005 * r.shaft_hz) << r.name;
    }

    // Mains-fed again with every zoom-DFT grid by the chirp-z transform:
    // packets 14 … 17 store the codes and status words of packets 2 … 5 and
    // values within 1e-9 of theirs.
    db.exec("UPDATE module SET config = " + db.connection().quote(mains_fed_config) +
            " WHERE source = 3012; DELETE FROM module_param WHERE name = 'rotor_search'; "
            "INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, "
            "sub_1_packet) VALUES ('zoom_method', 2, 12, 0, 1, 1, '')");
    whole_records(14);
    insert_packet(db, 18, kAdapters[0]);  // past the stop id
    ServiceProcess chirp_z({"-name", db.name(), "-stop", "18"});
    ASSERT_EQ(chirp_z.wait(600s), 0) << chirp_z.output();
    for (int k = 0; k < 4; ++k) {
        const int direct = 2 + k;
        const int chirp = 14 + k;
        SCOPED_TRACE(kRecords[k].name);
        EXPECT_EQ(defect(direct), defect(chirp));
        EXPECT_NE(status(chirp), "");
        EXPECT_EQ(status(direct), status(chirp));
        EXPECT_EQ(stored(direct, kFrm), stored(chirp, kFrm));
        const std::map<int, double> expected = results(direct);
        const std::map<int, double> values = results(chirp);
        EXPECT_GE(values.size(), 5u);
        ASSERT_EQ(expected.size(), values.size());
        for (const auto& [visualization, value] : expected) {
            const double v = values.at(visualization);
            if (std::isnan(value) || std::isnan(v)) {
                EXPECT_EQ(std::isnan(value), std::isnan(v)) << visualization;
            } else {
                EXPECT_LE(std::abs(v - value), 1e-9 * std::max(std::abs(v), std::abs(value))) << visualization;
            }
        }
    }
}
