// The adapter of module type 3 on the fixture plant against PostgreSQL:
// six phase rows decoded, settings gathered, the electrical module called
// and its named values stored.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/module_adapters.h"
#include "support/packet_road.h"
#include "types/DataParsing.h"

namespace {

// Source 3001 (real data, phase voltages, wattmeter scheme 4, revision 1) measures control
// point 204 through channel 331; source 3002 (simulated data, axis order
// "bca", low-current rule) control point 205 through channel 332. Motors
// of 1 pole pair: 402 of rated current 10, 403 of 30,000. Visualizations of the sixteen names on channel 331 and
// of "I_A", "U_A", "U_B", "P" on channel 332.
const char* const kElectricalPlant = R"SQL(
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel) VALUES
    (31, 3001, 3, 1, 1, 10, '0x40001', false),
    (32, 3002, 3, 1, 1, 10, '0x10100001', false);
INSERT INTO control_point (id, aggregate_id, name, significance_coefficient) VALUES
    (204, 100, 'Feeder', 1.0), (205, 100, 'Feeder 2', 1.0);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES (331, 3001, '', ''), (332, 3002, '', 'bcaabc');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES (331, 204, true), (332, 205, true);
INSERT INTO motor (id, power, speed, i, u, p2, class_vibro) VALUES
    (402, 5, 2910, 10, 400, 1, 1), (403, 5, 2910, 30000, 400, 1, 1);
INSERT INTO control_point_motor (control_point_id, motor_id) VALUES (204, 402), (205, 403);
INSERT INTO control_point_bearing (control_point_id, bearing_id) VALUES (204, 501), (205, 501);
INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet) VALUES
    ('rn', 24.9, 3, 0, 1, 1, 'au'), ('rn', 24.9, 3, 0, 1, 1, 'bu'), ('rn', 24.9, 3, 0, 1, 1, 'cu'),
    ('rn', 24.9, 3, 0, 1, 1, 'ai'), ('rn', 24.9, 3, 0, 1, 1, 'bi'), ('rn', 24.9, 3, 0, 1, 1, 'ci'),
    ('ku', 0.5, 3, 0, 1, 1, 'ai');
INSERT INTO observed_param (name, type_corridor)
    SELECT n, 1 FROM unnest(ARRAY['U_AB', 'U_BC', 'U_CA', 'U_A', 'U_B', 'U_C', 'THD_U_A', 'THD_U_B', 'THD_U_C',
                                  'I_A', 'I_B', 'I_C', 'THD_I_A', 'THD_I_B', 'THD_I_C', 'P']) AS n;
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend)
    SELECT 630 + o, 3001, 1, 331, 204, n, 100, 200, 300, 1, true, false, false
    FROM unnest(ARRAY['U_AB', 'U_BC', 'U_CA', 'U_A', 'U_B', 'U_C', 'THD_U_A', 'THD_U_B', 'THD_U_C',
                      'I_A', 'I_B', 'I_C', 'THD_I_A', 'THD_I_B', 'THD_I_C', 'P']) WITH ORDINALITY AS t(n, o);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend) VALUES
    (651, 3002, 1, 332, 205, 'I_A', 100, 200, 300, 1, true, false, false),
    (652, 3002, 1, 332, 205, 'U_A', 100, 200, 300, 1, true, false, false),
    (653, 3002, 1, 332, 205, 'U_B', 100, 200, 300, 1, true, false, false),
    (654, 3002, 1, 332, 205, 'P', 100, 200, 300, 1, true, false, false);
SELECT create_result_partition(v) FROM generate_series(631, 646) AS v;
SELECT create_result_partition(v) FROM generate_series(651, 654) AS v;
INSERT INTO list_of_messages (code, visible, description) VALUES ('2004', true, 'broken rotor bar'),
    ('26', true, 'data error of a numeric module');
)SQL";

constexpr double kPi = 3.141592653589793;
// Simulated samples are amperes and volts times ku.
const std::string kUnitScale = R"([{"name_param": "ku", "value": 1}])";

// Counts of A (cos + 0.04 cos 3 + 0.03 cos 5) at f (50 Hz) and `degrees`.
std::vector<double> distorted_counts(int n, double fs, double A, double degrees, double f = 50.0) {
    std::vector<double> v(static_cast<std::size_t>(n));
    const double phi = degrees * kPi / 180.0;
    for (int k = 0; k < n; ++k) {
        const double w = 2.0 * kPi * f * k / fs;
        v[k] =
            std::round(A * (std::cos(w + phi) + 0.04 * std::cos(3.0 * (w + phi)) + 0.03 * std::cos(5.0 * (w + phi))));
    }
    return v;
}

class ElectricalAdapter : public PacketRoadTest {
protected:
    ElectricalAdapter() { database.exec(kElectricalPlant); }

    std::map<std::string, double> stored(int id) {
        std::map<std::string, double> values;
        const auto rows = database.exec(
            "SELECT v.name_param, r.value, r.status_calc FROM result_base r JOIN visualization v ON v.id = "
            "r.visualization_id WHERE r.param_info_id = " +
            std::to_string(id));
        for (const auto& row : rows) values[row[0].as<std::string>()] = row[1].is_null() ? NAN : row[1].as<double>();
        return values;
    }
    std::vector<long> statuses(int id) {
        std::vector<long> codes;
        for (const auto& row :
             database.exec("SELECT DISTINCT status_calc FROM result_base WHERE param_info_id = " + std::to_string(id)))
            codes.push_back(row[0].as<long>());
        return codes;
    }
};

TEST_F(ElectricalAdapter, FullRecordOfRealCountsStoresTheSixteenValues) {
    const int n = 10000;
    const double fs = 10000.0;
    const double Au = 20000.0, Ai = 10000.0, ku_u = 100.0, ku_i = 0.5, rk = 10.0;
    for (const int kind : {0, 1}) {
        const int id = 40 + kind;
        packet(id, 3001, 3, 21, kind);
        const char* letters[3] = {"a", "b", "c"};
        const double angles[3] = {0, -120, 120};
        for (int p = 0; p < 3; ++p) {
            int32_row(id, 5, letters[p], distorted_counts(n, fs, Au, angles[p]),
                      R"([{"name_param": "rk", "value": 10}, {"name_param": "ku", "value": 100}])");
            // Current a's ku 0.05 is out of range: its ku and every rn come from MODULE_PARAM.
            const std::string ku = p == 0 ? "0.05" : "0.5";
            int32_row(id, 6, letters[p], distorted_counts(n, fs, Ai, angles[p] - 20),
                      R"([{"name_param": "rk", "value": 10}, {"name_param": "ku", "value": )" + ku + "}]");
        }
        process(id);

        const double k = ((1.0 / 24.9) * 0.000732421875 * 6.74712643678161) / ((rk * 19.53125 + 35.0) / 1000.0 + 1.0);
        const double harmonic_rms = std::sqrt(1.0025) / std::sqrt(2.0);
        const double U = Au * k * ku_u * harmonic_rms;
        const double I = Ai * k * ku_i * harmonic_rms;
        const double U_line = Au * k * ku_u * std::sqrt(3.0) * std::sqrt(1.0009) / std::sqrt(2.0);
        // Scheme 4: each harmonic h contributes at the angle h * 20 degrees.
        const double P =
            3.0 * (Au * k * ku_u) * (Ai * k * ku_i) / 2.0 *
            (std::cos(kPi / 9.0) + 0.0016 * std::cos(3.0 * kPi / 9.0) + 0.0009 * std::cos(5.0 * kPi / 9.0)) / 1000.0;
        const std::map<std::string, double> expected = {
            {"U_AB", U_line}, {"U_BC", U_line}, {"U_CA", U_line}, {"U_A", U}, {"U_B", U}, {"U_C", U},
            {"THD_U_A", 5},   {"THD_U_B", 5},   {"THD_U_C", 5},   {"I_A", I}, {"I_B", I}, {"I_C", I},
            {"THD_I_A", 5},   {"THD_I_B", 5},   {"THD_I_C", 5},   {"P", P}};
        const auto values = stored(id);
        ASSERT_EQ(values.size(), 16u);
        for (const auto& [name, value] : expected) EXPECT_NEAR(values.at(name), value, 2e-4 * value) << name;
        EXPECT_EQ(statuses(id), std::vector<long>{kind == 1 ? 2 : 0});
    }
}

// A feeder on 60 Hz mains: with "supply_hz" 60 in MODULE_PARAM the
// distortion of its 60 Hz fundamental is stored; without, the fundamental
// lies outside the 50 Hz window and none is.
TEST_F(ElectricalAdapter, SixtyHertzFeederWithTheSupplySetting) {
    const int n = 10000;
    const double fs = 10000.0;
    for (const bool sixty : {false, true}) {
        const int id = sixty ? 71 : 70;
        if (sixty) {
            database.exec("INSERT INTO module_param (name, value, type_module, type_param, module_revision, "
                          "type_settings, sub_1_packet) VALUES ('supply_hz', 60, 3, 0, 1, 1, '')");
        }
        packet(id, 3001, 3, 21);
        const char* letters[3] = {"a", "b", "c"};
        const double angles[3] = {0, -120, 120};
        for (int p = 0; p < 3; ++p) {
            int32_row(id, 5, letters[p], distorted_counts(n, fs, 20000.0, angles[p], 60.0),
                      R"([{"name_param": "rk", "value": 10}, {"name_param": "ku", "value": 100}])");
            int32_row(id, 6, letters[p], distorted_counts(n, fs, 10000.0, angles[p] - 20, 60.0),
                      R"([{"name_param": "rk", "value": 10}, {"name_param": "ku", "value": 0.5}])");
        }
        process(id);
        const auto values = stored(id);
        SCOPED_TRACE(sixty ? "supply_hz 60" : "no setting");
        ASSERT_EQ(values.size(), 16u);
        for (const char* name : {"THD_U_A", "THD_U_C", "THD_I_B"}) {
            if (sixty) {
                EXPECT_NEAR(values.at(name), 5.0, 1e-3) << name;
            } else {
                EXPECT_TRUE(std::isnan(values.at(name))) << name;
            }
        }
        EXPECT_GT(values.at("U_A"), 0.0);
    }
}

TEST_F(ElectricalAdapter, BrokenRotorBarFindingRaisesNoDefect) {
    const int n = 5000;
    const double fs = 500.0, s = 0.03;
    std::vector<double> a(n), bc(n);
    for (int k = 0; k < n; ++k) {
        const double t = k / fs;
        const auto c = [&](double A, double f) { return A * std::cos(2.0 * kPi * f * t); };
        a[k] = std::round(c(10000, 50) + c(500, 50 * s) + c(500, 100 - 50 * s) + c(1000, 50 * (1 - 2 * s)) +
                          c(1000, 50 * (1 + 2 * s)));
        bc[k] = -a[k] / 2.0;
    }
    packet(50, 3002, 3, 8);
    int32_row(50, 6, "a", a, kUnitScale);
    int32_row(50, 6, "b", bc, kUnitScale);
    int32_row(50, 6, "c", bc, kUnitScale);
    const auto parsing = run(50);
    ASSERT_EQ(parsing->results.size(), 1u);
    EXPECT_TRUE(parsing->defects.empty());
    // The module found it, and the adapter keeps it out of what it returns.
    const ControlPointView view = view_of(*parsing, parsing->aggregate.control_points.front(), true, *storage);
    const AdapterOutput output = computeModule3(*parsing, view, log);
    EXPECT_EQ(output.module_defect_words[0], 4u);
    EXPECT_TRUE(output.defects.empty());

    process(50);
    EXPECT_EQ(count("SELECT count(*) FROM defects WHERE id = 50"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM notification WHERE message_code = '2004'"), 0);
}

TEST_F(ElectricalAdapter, PhaseMapAndLowCurrentRule) {
    // Axis order "bcaabc": voltage phase A is sub-channel b.
    const int n = 5000;
    packet(60, 3002, 3, 4);
    const char* letters[3] = {"a", "b", "c"};
    const double amplitudes[3] = {100, 200, 300};
    double rms[3];  // of the rounded counts: ten phases per period, no averaging of the rounding
    for (int p = 0; p < 3; ++p) {
        std::vector<double> counts(n);
        double squares = 0.0;
        for (int k = 0; k < n; ++k) {
            counts[k] = std::round(amplitudes[p] * std::cos(2.0 * kPi * 50.0 * k / 500.0));
            squares += counts[k] * counts[k];
        }
        rms[p] = std::sqrt(squares / n);
        int32_row(60, 5, letters[p], counts, kUnitScale);
    }
    const auto voltages = run(60);
    ASSERT_EQ(voltages->results.size(), 1u);
    EXPECT_NEAR(voltages->results[0].values.at("U_A"), rms[1], 1e-4);
    EXPECT_NEAR(voltages->results[0].values.at("U_B"), rms[2], 1e-4);

    // Bit 0x100000, rated current 30,000: a phase-A current of 9,000 A reads 0.
    packet(61, 3002, 3, 8);
    const double angles[3] = {0, -120, 120};
    for (int p = 0; p < 3; ++p)
        int32_row(61, 6, letters[p], distorted_counts(n, 500.0, 9000.0 * std::sqrt(2.0), angles[p]), kUnitScale);
    const auto currents = run(61);
    ASSERT_EQ(currents->results.size(), 1u);
    for (const char* name : {"I_A", "I_B", "I_C", "P"}) EXPECT_EQ(currents->results[0].values.at(name), 0.0f) << name;
}

TEST_F(ElectricalAdapter, PacketTypeWithoutComputedValuesStoresNulls) {
    packet(70, 3001, 3, 2);
    int32_row(70, 5, "b", distorted_counts(100, 500.0, 1000, 0));
    process(70);
    const auto values = stored(70);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(std::isnan(values.at("U_B")));
    EXPECT_TRUE(std::isnan(values.at("P")));
}

}  // namespace
