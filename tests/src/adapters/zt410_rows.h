// FU_RAW rows of the zt410 sensor modules in the decoder's encodings, built
// from a known motor (a 50 Hz supply with the rotor side lines of 2 % slip on
// the magnet channel, a 24.5 Hz rotor line of known amplitude on each axis,
// every sample on a DC offset so that none is 0), and a plant that measures
// that motor with zt410 modules.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/packet_road.h"
#include "support/test_database.h"

namespace zt410_rows {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRotor = 24.5;                       // Hz
inline constexpr double kAmplitude[3] = {0.1, 0.05, 0.025};  // g on X, Y, Z
inline constexpr double kKu = 100.0;
inline constexpr double kGDel = 500.0;                        // mV/g
inline constexpr double kLisGain = 1.1 * 1.0681766510009765;  // LIS344 counts per mV/g and ku unit
inline constexpr int kLis = 4000;                             // samples at 2,000 Hz
inline constexpr int kMagnet = 5000;                          // samples at 500 Hz
inline constexpr double kFullScale = 2.0;                     // g, module type 10
inline constexpr int kIis = 8000;                             // samples at 4,000 Hz

// A plant for the zt410 modules on top of the pipeline fixture plant.
// Aggregate 120: control point 221 (motor 401 with two pole pairs, rolling
// bearing 501) measured by sources 4001 (type 1), 4009 (type 9) and 4010
// (type 10); control point 222 (same motor and bearing) by 4002 (type 1,
// axes "zyx") and 4011 (type 10, axes "xyzzyx"). Source 4005 (type 1) has
// a channel without control point.
inline constexpr const char* kZt410Plant = R"SQL(
INSERT INTO aggregate (id, node_id, name, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start)
    VALUES (120, 1, 'Motor 2', 3, 1, 1, 30, '2026-01-01 00:00:00');
INSERT INTO control_point (id, aggregate_id, name, significance_coefficient) VALUES
    (221, 120, 'Drive end', 1.0), (222, 120, 'Non-drive end', 1.0);
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (221, 401), (222, 401);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (221, 501), (222, 501);
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel) VALUES
    (41, 4001, 1, 1, 1, 10, '0x0', false),
    (42, 4009, 9, 1, 1, 10, '0x0', false),
    (43, 4010, 10, 1, 1, 10, '0x0', false),
    (44, 4002, 1, 1, 1, 10, '0x0', false),
    (45, 4011, 10, 1, 1, 10, '0x0', false),
    (46, 4005, 1, 1, 1, 10, '0x0', false);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES
    (341, 4001, '', ''), (342, 4009, '', ''), (343, 4010, '', ''), (344, 4002, '', 'zyx'),
    (345, 4011, '', 'xyzzyx'), (346, 4005, '', '');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES
    (341, 221, true), (342, 221, true), (343, 221, true), (344, 222, true), (345, 222, true);
INSERT INTO observed_param (name, type_corridor) VALUES
    ('T_CASE', 1), ('T1_BEARING', 1), ('T2_BEARING', 1), ('FREAL', 1), ('IMBALANCE_X', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend) VALUES
    (641, 4001, 1, 341, 221, 'T_CASE', 40, 60, 80, 1, true, false, false),
    (642, 4010, 1, 343, 221, 'T_CASE', 40, 60, 80, 1, true, false, false),
    (643, 4005, 1, 346, 0, 'T_CASE', 40, 60, 80, 1, true, false, false),
    (644, 4001, 1, 341, 221, 'T1_BEARING', 40, 60, 80, 1, true, false, false),
    (645, 4001, 1, 341, 221, 'T2_BEARING', 40, 60, 80, 1, true, false, false);
SELECT create_result_partition(v) FROM generate_series(641, 645) AS v;
INSERT INTO list_of_messages (code, visible, description) VALUES ('28', true, 'temperature sensor fault'),
    ('26', true, 'data error of a numeric module');
)SQL";

// The motor values of the three vibration sources, shown on control point 221.
inline constexpr const char* kShownMotor = R"SQL(
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend)
SELECT 650 + 3 * s.k + n.k, s.source, 1, s.channel, 221, n.name, 1000, 2000, 3000, 1, true, false, false
FROM (VALUES (0, 4001, 341), (1, 4009, 342), (2, 4010, 343)) AS s(k, source, channel)
CROSS JOIN (VALUES (0, 'FREAL'), (1, 'FRM'), (2, 'SPEED')) AS n(k, name);
SELECT create_result_partition(v) FROM generate_series(650, 658) AS v;
)SQL";

// Rows of 16-bit counts (encoding 2) and of floats (encoding 7).
inline std::string int16_hex(const std::vector<double>& counts) {
    std::string hex;
    for (const double c : counts) hex += little_endian(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c))), 2);
    return hex;
}
inline std::string float_hex(const std::vector<double>& values) {
    std::string hex;
    for (const double v : values) hex += little_endian(std::bit_cast<uint32_t>(static_cast<float>(v)), 4);
    return hex;
}

// A sine of `amplitude` at the rotor frequency, as counts: `per_unit`
// counts per unit of amplitude on a DC offset, so that no sample is 0.
inline std::vector<double> sine_counts(double amplitude, double fs, int n, double per_unit, double rotor = kRotor) {
    std::vector<double> c(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        c[static_cast<std::size_t>(k)] = 5000.0 + per_unit * amplitude * std::sin(2 * kPi * rotor * k / fs);
    return c;
}
// Counts whose LIS344 conversion with ku and g_del gives the sine.
inline std::vector<double> lis344_counts(double amplitude, double g_del = kGDel, int n = kLis, double rotor = kRotor) {
    return sine_counts(amplitude, 2000.0, n, g_del * kKu / kLisGain, rotor);
}
// Counts of the IIS3DWB accelerometer at full scale FS and 4,000 Hz.
inline std::vector<double> iis3dwb_counts(double amplitude, int n = kIis, double rotor = kRotor) {
    return sine_counts(amplitude, 4000.0, n, 32768.0 / kFullScale, rotor);
}
// The supply line with the rotor side lines of two pole pairs, supply -+
// rotor, at 500 Hz: by default 50 Hz with those of 2 % slip.
inline std::vector<double> motor_magnet(double scale = 1.0, double supply = 50.0, double rotor = kRotor) {
    std::vector<double> m(kMagnet);
    for (int k = 0; k < kMagnet; ++k) {
        const double t = k / 500.0;
        m[static_cast<std::size_t>(k)] =
            1200.0 + scale * (1000 * std::cos(2 * kPi * supply * t) + 50 * std::cos(2 * kPi * (supply - rotor) * t) +
                              50 * std::cos(2 * kPi * (supply + rotor) * t));
    }
    return m;
}

// Velocity amplitude (mm/s) of a line of A g at the rotor frequency.
inline double velocity(double A) { return A * 9800.0 / (2 * kPi * kRotor); }

inline std::string setting_json(const std::vector<std::pair<std::string, double>>& settings) {
    std::string text = "[";
    for (const auto& [name, value] : settings)
        text += std::string(text.size() > 1 ? ", " : "") + "{\"name_param\": \"" + name +
                "\", \"value\": " + std::to_string(value) + "}";
    return text + "]";
}

// A vibration record of module type 1 or 9: the magnet row and the axis
// rows x, y, z with their settings.
struct Lis344Record {
    std::string magnet_settings = setting_json({{"ku", 1.0}});
    std::string axis_settings[3] = {setting_json({{"ku", kKu}, {"g_del", kGDel}}),
                                    setting_json({{"ku", kKu}, {"g_del", kGDel}}),
                                    setting_json({{"ku", kKu}, {"g_del", kGDel}})};
    std::vector<double> axes[3] = {lis344_counts(kAmplitude[0]), lis344_counts(kAmplitude[1]),
                                   lis344_counts(kAmplitude[2])};
    std::vector<double> magnet = motor_magnet();
};
inline void insert_rows(TestDatabase& db, int id, const Lis344Record& r) {
    insert_raw_row(db, id, 1, 2, "m", int16_hex(r.magnet), r.magnet_settings);
    const char* letters[] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) insert_raw_row(db, id, 2, 2, letters[k], int16_hex(r.axes[k]), r.axis_settings[k]);
}

// A vibration record of module type 10: magnet rows and axis rows x, y, z
// with their settings; an empty waveform has no row.
struct Iis3dwbRecord {
    std::string magnet_settings = setting_json({{"fd", 500.0}});
    std::string axis_settings = setting_json({{"fd", 4000.0}, {"FS", kFullScale}});
    std::vector<double> magnets[3] = {motor_magnet(), motor_magnet(), motor_magnet()};
    std::vector<double> axes[3] = {iis3dwb_counts(kAmplitude[0]), iis3dwb_counts(kAmplitude[1]),
                                   iis3dwb_counts(kAmplitude[2])};
};
inline void insert_rows(TestDatabase& db, int id, const Iis3dwbRecord& r) {
    const char* letters[] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k)
        if (!r.magnets[k].empty()) insert_raw_row(db, id, 1, 2, letters[k], int16_hex(r.magnets[k]), r.magnet_settings);
    for (int k = 0; k < 3; ++k)
        if (!r.axes[k].empty()) insert_raw_row(db, id, 2, 2, letters[k], int16_hex(r.axes[k]), r.axis_settings);
}

}  // namespace zt410_rows
