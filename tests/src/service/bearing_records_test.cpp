// The service process over four real recordings of a motor test rig with
// seeded bearing faults (tests/data/bearing_records: a 1.5 kW four-pole
// motor on 60 Hz mains, drive-end bearing 6205, 12 kHz), each sent as a
// one-axis packet of module type 12 with "level_gate" 0.05: the
// prewhitened envelope and "bearing_prominence" 5 tell the inner and the
// outer race apart and leave the healthy bearing alone, and with
// "zoom_method" 2 (every zoom-DFT grid by the chirp-z transform) they store
// the codes and status words of the direct sums and values within 1e-9 of
// theirs. Then these, a larger inner-race fault of another make of bearing
// read with the 6205, a larger ball fault under load, and five records of
// two other rigs (tests/data/bearing_records/other_rigs: a machinery fault
// simulator on a converter, one pole pair, and the MFPT rig), each at its
// own rate, with its own bearing and pole pairs, as a converter-fed plant
// without a baseline would set them: the search by the shaft's whole family
// and the bearing's series in the prewhitened envelope finds the shaft of
// every fault record, or declares the rotor frequency of a healthy one
// unknown; where the shaft is faint beside a severe outer-race fault, the
// series names the speed; and the bearing codes name the family whose lines
// they are, never the cage for a ball fault. With the drive's constant
// speed as the packet setting "shaft_hz" the family search finds every
// shaft.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/npy_record.h"
#include "support/service_process.h"
#include "support/vibration_service_plant.h"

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
    double shaft_hz;  // the rig's tachometer, or the shaft line its README gives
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

// A rig of the converter-fed run: its rate, pole pairs, mains, running-level
// gate (mm/s, low enough for its quietest record) and bearing (ball
// diameter, count, inner and outer diameter of the pitch circle's ring pair
// in mm), and its records with their shaft lines, the packet's DEFECTS row
// ("code:level" of its first code, "" for none: every code of a bearing
// family a packet raises is 11 to 14, the outer race first; no record
// raises a second code, so that its notifications name that code alone)
// and where its speed comes from without a speed setting.
enum class Speed {
    found,     // the family search finds the shaft
    optional,  // a healthy or small fault: the shaft may stay unknown (nothing is then measured)
    series,    // the bearing's series names it (status bit 0x400000); with the speed setting the family search finds it
};
struct RigRecord {
    const char* name;
    double shaft_hz;
    const char* defect;
    Speed speed;
    double known_hz = 0.0;  // the speed the plant knows of it; 0: the rig's nominal speed
};
struct Rig {
    const char* what;
    int fd;
    int p;
    int supply_hz;
    double level_gate;
    double ball, balls, inner, outer;
    double nominal_hz;  // the drive's speed as a plant knows it
    std::vector<RigRecord> records;
};
const Rig kRigs[] = {
    // The ball record's small fault stands out about 2.5 times at most: no
    // code, as on the mains-fed run. The 0.028 in inner-race fault of
    // another make of bearing, read with the 6205: its race lines lie
    // outside the 6205's windows, and lead to no speed but the shaft's and
    // to no code. The 0.014 in ball fault under load (2.7 % below the
    // nominal speed) shows the cage's line and its harmonics standing out
    // (the ball's modulation) while the ball's own line does not: no code,
    // not the cage's.
    {"CWRU",
     12000,
     2,
     60,
     0.05,
     7.94,
     9,
     25.0,
     53.08,
     29.95,
     {{"healthy", 1796 / 60.0, "", Speed::optional},
      {"inner_race", 1797 / 60.0, "12:2", Speed::found},
      {"outer_race", 1796 / 60.0, "11:2", Speed::found},
      {"ball", 1796 / 60.0, "", Speed::optional},
      {"inner_race_028", 29.95, "", Speed::found},
      {"ball_014", 1749 / 60.0, "", Speed::found, 1749 / 60.0}}},
    // The inner-race record's ball and cage lines stand out too: they are
    // its inner race's sidebands.
    {"MFS",
     25600,
     1,
     50,
     0.0002,
     7.94,
     9,
     25.0,
     53.08,
     0.0,
     {{"other_rigs/mfs_IR2_600", 10.11, "12:2", Speed::found},
      {"other_rigs/mfs_OR5_1200", 20.0, "11:2", Speed::found},
      {"other_rigs/mfs_OR8_900", 15.01, "11:2", Speed::series},
      {"other_rigs/mfs_Normal_900", 15.2, "", Speed::optional}}},
    // 0.235 in rollers on a 1.245 in (31.623 mm) pitch.
    {"MFPT",
     24414,
     2,
     50,
     0.05,
     5.969,
     8,
     25.0,
     38.246,
     25.0,
     {{"other_rigs/mfpt_OR_vload_6", 24.8, "11:2", Speed::found}}},
};
constexpr std::uint32_t kUnknownRotor = 0x200000u, kBelowGate = 0x100000u, kSpeedFromSeries = 0x400000u;

// The notification of a DEFECTS row "code:level" ("" for none).
std::string notification_of(const std::string& defect) {
    return defect.empty() ? "" : std::to_string(2000 + std::stoi(defect));
}

class BearingRecords : public testing::Test {
protected:
    BearingRecords() {
        load_vibration_plant(db);
        db.exec(kRecordsPlant);
    }

    // Packet `id` of the type-12 module with the samples first … last − 1
    // and the packet settings (JSON) given, received a day and more after
    // packet id − 1: a code is notified once a day at a control point, and
    // each packet's notifications are to name every code it raises.
    void packet(int id, const std::vector<double>& g, std::size_t first, std::size_t last,
                const std::string& settings = "") {
        insert_packet_row(db, id, kAdapters[3], settings);
        db.exec("UPDATE param_info SET receipt_date = " + ServicePlant::hoursAgo(25.0 * (100 - id)) +
                " WHERE id = " + std::to_string(id));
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

    // The status word of the packet's result.
    std::uint32_t status_word(int packet) {
        const pqxx::result rows =
            db.exec("SELECT status_vector FROM math_history WHERE param_info_id = " + std::to_string(packet));
        return rows.empty() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rows[0][0].as<long long>());
    }

    void family_search_run(bool known_speed);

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

TEST_F(BearingRecords, PrewhitenedEnvelopeTellsTheRacesApartChirpZKeepsTheResults) {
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
    // that is what the method sees, not what the test asks of it: it asks
    // only that no other family's code be raised.
    EXPECT_EQ(defect(2), "");
    EXPECT_EQ(notified(2), "");
    EXPECT_EQ(defect(3), "12:2");
    EXPECT_EQ(notified(3), "2012");
    EXPECT_GE(stored(3, kInnerProminence), 10.0);
    EXPECT_EQ(defect(4), "11:2");
    EXPECT_EQ(notified(4), "2011");
    EXPECT_GE(stored(4, kOuterProminence), 10.0);
    EXPECT_TRUE(notified(5).empty() || notified(5) == "2013") << notified(5);
    for (const int half : {6, 7}) {
        EXPECT_EQ(defect(half), "") << half;
        EXPECT_EQ(notified(half), "") << half;
    }
    // The ball value of the healthy record is much the same in both halves.
    const double first = stored(6, kBsf), second = stored(7, kBsf);
    EXPECT_LT(std::max(first, second), 2.0 * std::min(first, second));

    // Mains-fed again with every zoom-DFT grid by the chirp-z transform:
    // packets 9 … 12 store the codes and status words of packets 2 … 5 and
    // values within 1e-9 of theirs.
    db.exec("INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, "
            "sub_1_packet) VALUES ('zoom_method', 2, 12, 0, 1, 1, '')");
    whole_records(9);
    insert_packet(db, 13, kAdapters[0]);  // past the stop id
    ServiceProcess chirp_z({"-name", db.name(), "-stop", "13"});
    ASSERT_EQ(chirp_z.wait(600s), 0) << chirp_z.output();
    for (int k = 0; k < 4; ++k) {
        const int direct = 2 + k;
        const int chirp = 9 + k;
        SCOPED_TRACE(kRecords[k].name);
        EXPECT_EQ(defect(direct), defect(chirp));
        EXPECT_EQ(notified(direct), notified(chirp));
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

// The converter-fed family search over every rig's records, each rig with
// its constant speed as the setting "shaft_hz" when `known_speed` is set
// (the MFS records run at three speeds: theirs each); without it a healthy
// bearing may leave the shaft unknown and a faint shaft beside a severe
// fault take the speed of the bearing's series, with it every shaft is
// found by its family.
void BearingRecords::family_search_run(bool known_speed) {
    db.exec("UPDATE module SET config = '0x100' WHERE source = 3012; "
            "INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, "
            "sub_1_packet) VALUES ('rotor_search', 1, 12, 0, 1, 1, '')");
    int id = 2;
    for (const Rig& rig : kRigs) {
        SCOPED_TRACE(rig.what);
        db.exec("UPDATE module_param SET value = " + std::to_string(rig.fd) +
                " WHERE name = 'fd' AND type_module = 12; "
                "UPDATE module_param SET value = " +
                std::to_string(rig.supply_hz) +
                " WHERE name = 'supply_hz' AND type_module = 12; "
                "UPDATE module_param SET value = " +
                std::to_string(rig.level_gate) +
                " WHERE name = 'level_gate' AND type_module = 12; "
                "UPDATE motor SET p2 = " +
                std::to_string(rig.p) +
                " WHERE id = 401; "
                "UPDATE bearing SET ball_diameter = " +
                std::to_string(rig.ball) + ", count_balls = " + std::to_string(rig.balls) + ", inner_diameter = " +
                std::to_string(rig.inner) + ", external_diameter = " + std::to_string(rig.outer) + " WHERE id = 503");
        const int first = id;
        for (const RigRecord& r : rig.records) {
            const std::vector<double> g = bearing_record(r.name);
            const double speed = r.known_hz != 0.0       ? r.known_hz
                                 : rig.nominal_hz != 0.0 ? rig.nominal_hz
                                                         : std::round(r.shaft_hz / 5.0) * 5.0;
            const std::string settings =
                R"([{"name_param": "shaft_hz", "sub_1_packet": "", "value": )" + std::to_string(speed) + "}]";
            packet(id++, g, 0, g.size(), known_speed ? settings : "");
        }
        insert_packet(db, id, kAdapters[0]);  // past the stop id
        ServiceProcess service({"-name", db.name(), "-stop", std::to_string(id)});
        ASSERT_EQ(service.wait(600s), 0) << service.output();
        const std::string log = service.output();
        for (std::size_t k = 0; k < rig.records.size(); ++k) {
            const RigRecord& r = rig.records[k];
            const int packet = first + static_cast<int>(k);
            SCOPED_TRACE(r.name);
            const std::uint32_t word = status_word(packet);
            EXPECT_EQ(word & kBelowGate, 0u);
            const double frm = stored(packet, kFrm);
            if (!known_speed && r.speed == Speed::optional && (word & kUnknownRotor) != 0) {
                // A healthy bearing may leave the shaft unknown: nothing is
                // then measured at it.
                EXPECT_EQ(frm, 0.0);
                EXPECT_TRUE(std::isnan(stored(packet, kOuterProminence)));
            } else {
                EXPECT_EQ(word & kUnknownRotor, 0u);
                const bool from_series = !known_speed && r.speed == Speed::series;
                EXPECT_EQ((word & kSpeedFromSeries) != 0, from_series);
                EXPECT_NEAR(frm, r.shaft_hz, 0.005 * r.shaft_hz);
                // Its part of the log (to the next packet's, or the end)
                // says where the speed came from.
                const std::size_t from = log.find("id_current: " + std::to_string(packet) + "\n");
                const std::size_t to = log.find("id_current: " + std::to_string(packet + 1) + "\n");
                ASSERT_NE(from, std::string::npos) << log;
                EXPECT_EQ(log.substr(from, to - from)
                                  .find("rotor frequency from the bearing's series: rotor lines "
                                        "not evaluated\n") != std::string::npos,
                          from_series);
            }
            EXPECT_EQ(defect(packet), r.defect);
            EXPECT_EQ(notified(packet), notification_of(r.defect));
        }
        id = id + 1;
    }
}

TEST_F(BearingRecords, FamilySearchFindsTheShaftOfEveryFaultRecordOnThreeRigs) { family_search_run(false); }

TEST_F(BearingRecords, FamilySearchNearTheKnownSpeedFindsEveryShaft) { family_search_run(true); }
