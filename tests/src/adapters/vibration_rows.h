// FU_RAW rows of the one-, two- and three-axis vibration modules in the
// decoder's encodings, built from known sines (every sample on a DC offset,
// so that none is 0), and a plant that measures one fan with them.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "support/packet_road.h"
#include "support/test_database.h"

namespace vibration_rows {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kFd = 4000.0;
inline constexpr int kN = 8000;
inline constexpr double kRotor = 25.0;
inline constexpr double kAmplitude[3] = {0.4, 0.2, 0.1};  // g on X, Y, Z
inline constexpr double kGDel = 100.0;                    // mV/g
inline constexpr double kFullScale = 4.0;                 // g, module type 7

// Control point 211: motor with two pole pairs, rolling bearing; 212 the
// same motor with a bearing of type 3. Sources 30xx carry module type xx
// (3016 the multichannel module of type 6, 3110/3111 types 101/102); 3025
// is a module of type 5 whose only channel link is inactive. Each module's
// channel on 211 shows "OIL_WHIRL_INSTABILITY" and "BEARING_OUTER_RING";
// the type-5 channels show "SENSOR_T1".
inline constexpr const char* kVibrationPlant = R"SQL(
INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start)
    VALUES (110, 1, 'Fan 1', 3, 1, 1, 30, '2026-01-01 00:00:00');
INSERT INTO control_point (id, aggregate_id, name, significance_coefficient) VALUES
    (211, 110, 'Drive end', 1.0), (212, 110, 'Non-drive end', 1.0);
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (211, 401), (212, 401);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (211, 501), (212, 502);
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel) VALUES
    (31, 3005, 5, 1, 1, 10, '0x0', false),
    (32, 3006, 6, 1, 1, 10, '0x0', false),
    (33, 3007, 7, 1, 1, 10, '0x0', false),
    (34, 3012, 12, 1, 1, 10, '0x0', false),
    (35, 3110, 101, 1, 1, 10, '0x0', false),
    (36, 3111, 102, 1, 1, 10, '0x0', false),
    (37, 3016, 6, 1, 1, 10, '0x0', true),
    (38, 3025, 5, 1, 1, 10, '0x0', false);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES
    (331, 3005, '', ''), (332, 3006, '', ''), (333, 3007, '', ''), (334, 3012, 'vibro_x', ''),
    (335, 3110, '', ''), (336, 3111, '', ''), (337, 3016, 'vibro_x', ''), (338, 3016, 'vibro_y', ''),
    (339, 3025, '', '');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES
    (331, 211, true), (332, 211, true), (333, 211, true), (334, 211, true),
    (335, 211, true), (336, 211, true), (337, 211, true), (338, 212, true), (339, 211, false);
INSERT INTO observed_param (name, type_corridor) VALUES
    ('OIL_WHIRL_INSTABILITY', 1), ('BEARING_OUTER_RING', 1), ('SENSOR_T1', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend)
SELECT c.id + shown.offset_id, c.source, 1, c.id, 211, shown.name, 1, 2, 3, 1, true, false, false
FROM channel c, (VALUES (400, 'OIL_WHIRL_INSTABILITY'), (410, 'BEARING_OUTER_RING')) AS shown (offset_id, name)
WHERE c.id BETWEEN 331 AND 336;
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend) VALUES
    (751, 3005, 1, 331, 211, 'SENSOR_T1', 100, 200, 300, 1, true, false, false),
    (752, 3025, 1, 339, 0, 'SENSOR_T1', 100, 200, 300, 1, true, false, false);
SELECT create_result_partition(id) FROM visualization WHERE id BETWEEN 731 AND 752;
INSERT INTO list_of_messages (code, visible, description) VALUES
    ('28', true, 'temperature sensor fault'), ('2001', true, 'defect 1');
INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet)
SELECT 'fd', 4000, t, 0, 1, 1, '' FROM unnest(ARRAY[5, 6, 7, 12, 101, 102]) AS t;
INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet) VALUES
    ('FS', 4, 7, 0, 1, 1, ''),
    ('g_del', 100, 5, 0, 1, 1, 'x'), ('g_del', 100, 5, 0, 1, 1, 'y'), ('g_del', 100, 5, 0, 1, 1, 'z'),
    ('g_del', 100, 6, 0, 1, 1, 'x'), ('g_del', 100, 6, 0, 1, 1, 'y'),
    ('g_del', 100, 6, 0, 1, 1, 'vibro_x'), ('g_del', 100, 6, 0, 1, 1, 'vibro_y'),
    ('g_del', 100, 12, 0, 1, 1, 'vibro_x');
)SQL";

// Encodings of the sensor rows: digits per sample and the count of a g value.
enum class Sensor { ads131, ads131_single, iis3dwb, kw87x };

inline int c_type_of(Sensor s) { return s == Sensor::iis3dwb ? 2 : s == Sensor::kw87x ? 6 : 4; }
inline int bytes_of(Sensor s) { return s == Sensor::iis3dwb ? 2 : s == Sensor::kw87x ? 4 : 3; }

// Counts with a DC offset, so that no sample is 0.
inline long long count_of(Sensor s, double g) {
    switch (s) {
        case Sensor::ads131:
        case Sensor::ads131_single: {
            const long long c = std::llround((g * kGDel + 7.0) * 8388608.0 / 1200.0);
            return c >= 0 ? c : c + (s == Sensor::ads131 ? 16777216 : 16777215);
        }
        case Sensor::iis3dwb: return std::llround((g + 0.02) * 32768.0 / kFullScale);
        case Sensor::kw87x: return std::llround((g + 0.02) * 1000000.0);
    }
    return 0;
}

struct Line {
    double frequency;  // Hz
    double amplitude;  // g
};

inline std::vector<double> acceleration(const std::vector<Line>& lines, int n = kN) {
    std::vector<double> a(static_cast<std::size_t>(n), 0.0);
    for (int k = 0; k < n; ++k)
        for (std::size_t i = 0; i < lines.size(); ++i)
            a[static_cast<std::size_t>(k)] +=
                lines[i].amplitude * std::cos(2 * kPi * lines[i].frequency * k / kFd + 0.3 * static_cast<double>(i));
    return a;
}

inline std::string hex_of(Sensor s, const std::vector<double>& g) {
    std::string hex;
    for (const double v : g) hex += little_endian(static_cast<unsigned long long>(count_of(s, v)), bytes_of(s));
    return hex;
}

// Velocity amplitude (mm/s) of a line of A g at f Hz.
inline double velocity(double A, double f) { return A * 9800.0 / (2 * kPi * f); }

struct Adapter {
    const char* name;
    long source;
    int type_mod;
    int type_param;
    Sensor sensor;
    int axes;       // axes in the packet
    bool one_axis;  // names without axis letter
    bool keeps_defects;
};

inline constexpr Adapter kAdapters[] = {
    {"type 5", 3005, 5, 4, Sensor::ads131, 3, false, false},
    {"type 6", 3006, 6, 1, Sensor::ads131, 2, false, true},
    {"type 7", 3007, 7, 4, Sensor::iis3dwb, 3, false, true},
    {"type 12", 3012, 12, 1, Sensor::ads131_single, 1, true, false},
    {"type 101", 3110, 101, 4, Sensor::kw87x, 3, false, true},
    {"type 102", 3111, 102, 4, Sensor::kw87x, 1, true, false},
};

// A sensor row of packet `id`: the accelerations `g` in the sensor's encoding.
inline void insert_sensor_row(TestDatabase& db, int id, Sensor s, const std::string& sub_channel,
                              const std::vector<double>& g, const std::string& settings = "") {
    insert_raw_row(db, id, 2, c_type_of(s), sub_channel, hex_of(s, g), settings);
}

// The plant's sines on the adapter's axes; `extra` lines on X and Y only.
inline void insert_axis_rows(TestDatabase& db, int id, const Adapter& a, const std::vector<Line>& extra = {}) {
    const char* letters[] = {"x", "y", "z"};
    for (int k = 0; k < a.axes; ++k) {
        std::vector<Line> lines{{kRotor, kAmplitude[k]}};
        if (k < 2) lines.insert(lines.end(), extra.begin(), extra.end());
        insert_sensor_row(db, id, a.sensor, letters[k], acceleration(lines));
    }
}

// The amplitude (g) of a rotor line that gives each of `axes` axes an equal
// share of the vibration level `level` (mm/s): the root sum of squares of
// the axes' velocity RMS values.
inline double amplitude_for_level(double level, int axes) {
    return level / std::sqrt(static_cast<double>(axes)) * std::sqrt(2.0) / velocity(1.0, kRotor);
}

// A quiet machine: the rotor line of that amplitude on each of the
// adapter's axes, and `extra` lines on every axis.
inline void insert_quiet_rows(TestDatabase& db, int id, const Adapter& a, double level,
                              const std::vector<Line>& extra = {}) {
    const char* letters[] = {"x", "y", "z"};
    std::vector<Line> lines{{kRotor, amplitude_for_level(level, a.axes)}};
    lines.insert(lines.end(), extra.begin(), extra.end());
    for (int k = 0; k < a.axes; ++k) insert_sensor_row(db, id, a.sensor, letters[k], acceleration(lines));
}

}  // namespace vibration_rows
