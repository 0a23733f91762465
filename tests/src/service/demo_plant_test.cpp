// The demo plant of db/demo_plant.sql through the service process: the
// electrical module's values of its three-phase packet, and the fan's three
// weeks of vibration trended with a remaining-life forecast and its
// notification.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/service_process.h"
#include "support/test_database.h"

namespace {

using namespace std::chrono_literals;

constexpr double kPi = 3.14159265358979323846;
constexpr int kFanPackets = 21;  // packets 400 to 420, one a day
constexpr double kAlarmLevel = 7.1;

std::string demo_plant_sql() {
    std::ifstream in(DEMO_PLANT_FILE);
    if (!in) throw std::runtime_error(std::string("cannot read the demo plant ") + DEMO_PLANT_FILE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Velocity RMS on X (mm/s) that the plant puts into the fan's packet n.
double fan_level(int n) {
    const double hashed = std::fabs(std::sin(n * 12.9898)) * 43758.5453;
    return 1.6 + 2.7 * std::pow(n / 20.0, 2) + 0.5 * ((hashed - std::floor(hashed)) - 0.5);
}

struct ForecastPoint {
    int64_t seconds;
    float value;
};

std::vector<ForecastPoint> forecast_points(const std::string& bytes) {
    std::vector<ForecastPoint> points;
    for (std::size_t at = 0; at + 12 <= bytes.size(); at += 12) {
        ForecastPoint p{};
        std::memcpy(&p.seconds, bytes.data() + at, 8);  // little-endian, as this machine
        std::memcpy(&p.value, bytes.data() + at + 8, 4);
        points.push_back(p);
    }
    return points;
}

double number(TestDatabase& db, const std::string& sql) { return db.exec(sql)[0][0].as<double>(); }

// The phases carry 4 % third and 3 % fifth harmonic on the voltages, 2 %
// fifth on the currents, the currents' fundamentals lagging 25 degrees.
void check_electrical_values(TestDatabase& db) {
    const double u[3] = {231, 229, 230};
    const double i[3] = {86, 84, 85};
    const double voltage_rms = std::sqrt(1 + 0.04 * 0.04 + 0.03 * 0.03);
    const double current_rms = std::sqrt(1 + 0.02 * 0.02);
    // Phases a and b 120 degrees apart: the fundamentals and the fifth
    // harmonics (-600 degrees) give a^2 + b^2 + ab; the third harmonics are
    // in phase and leave their difference.
    const double u_ab =
        std::sqrt((1 + 0.03 * 0.03) * (u[0] * u[0] + u[1] * u[1] + u[0] * u[1]) + std::pow(0.04 * (u[0] - u[1]), 2));
    // Fundamentals at 25 degrees, fifth harmonics at 5 x 25 degrees.
    const double power_factor = std::cos(25 * kPi / 180) + 0.03 * 0.02 * std::cos(125 * kPi / 180);
    const double p = (u[0] * i[0] + u[1] * i[1] + u[2] * i[2]) * power_factor / 1000.0;
    const std::vector<std::pair<std::string, double>> expected = {{"U_A", u[0] * voltage_rms},
                                                                  {"U_B", u[1] * voltage_rms},
                                                                  {"U_C", u[2] * voltage_rms},
                                                                  {"U_AB", u_ab},
                                                                  {"THD_U_A", 5.0},
                                                                  {"I_A", i[0] * current_rms},
                                                                  {"I_B", i[1] * current_rms},
                                                                  {"I_C", i[2] * current_rms},
                                                                  {"THD_I_A", 2.0},
                                                                  {"P", p}};
    const pqxx::result stored =
        db.exec("SELECT v.name_param, r.value, r.status_calc, v.latest_raw_value FROM result_base r "
                "JOIN visualization v ON v.id = r.visualization_id WHERE r.param_info_id = 500");
    ASSERT_EQ(stored.size(), expected.size());
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name);
        bool found = false;
        for (const auto& row : stored) {
            if (row[0].as<std::string>() != name) continue;
            found = true;
            EXPECT_NEAR(row[1].as<double>(), value, 1e-3 * value);
            EXPECT_EQ(row[2].as<int>(), 0);
            EXPECT_NEAR(row[3].as<double>(), row[1].as<double>(), 1e-9 * value);
        }
        EXPECT_TRUE(found);
    }
}

void check_trends(TestDatabase& db) {
    // Every trended value: a trend at each of its samples, a monotonicity at
    // the newest, and both as the visualization's latest values.
    const pqxx::result trended =
        db.exec("SELECT v.id, count(r.trend), count(*), "
                "       (SELECT r2.monotone FROM result_base r2 WHERE r2.visualization_id = v.id "
                "        ORDER BY r2.receipt_date DESC LIMIT 1), v.latest_trend_value, v.latest_monotone_value "
                "FROM visualization v JOIN result_base r ON r.visualization_id = v.id "
                "WHERE v.trend GROUP BY v.id ORDER BY v.id");
    ASSERT_EQ(trended.size(), 6u);
    for (const auto& row : trended) {
        SCOPED_TRACE(row[0].as<int>());
        EXPECT_EQ(row[1].as<int>(), kFanPackets);
        EXPECT_EQ(row[2].as<int>(), kFanPackets);
        ASSERT_FALSE(row[3].is_null());
        EXPECT_GE(row[3].as<double>(), 0.3);  // rising
        EXPECT_FALSE(row[4].is_null());
        EXPECT_NEAR(row[5].as<double>(), row[3].as<double>(), 1e-6);
    }

    // The velocity on X: the module reads the plant's level (a little high
    // from the short record), and the trend follows it through the scatter.
    const pqxx::result x = db.exec(
        "SELECT param_info_id, value, trend FROM result_base WHERE visualization_id = 602 ORDER BY receipt_date");
    ASSERT_EQ(x.size(), static_cast<std::size_t>(kFanPackets));
    for (const auto& row : x) {
        const int n = row[0].as<int>() - 400;
        SCOPED_TRACE(n);
        EXPECT_NEAR(row[1].as<double>() / fan_level(n), 1.0, 0.1);
        EXPECT_NEAR(row[2].as<double>(), row[1].as<double>(), 0.5);
    }
    EXPECT_NEAR(number(db, "SELECT latest_trend_value FROM visualization WHERE id = 602"), x.back()[2].as<double>(),
                1e-6 * x.back()[2].as<double>());
}

void check_forecast_and_notification(TestDatabase& db) {
    const pqxx::result stored = db.exec("SELECT rul_data FROM visualization WHERE id = 602");
    ASSERT_FALSE(stored[0][0].is_null());
    const pqxx::binarystring bytes(stored[0][0]);
    ASSERT_EQ(bytes.size() % 12, 0u);
    const std::vector<ForecastPoint> points = forecast_points(bytes.str());
    ASSERT_GE(points.size(), 2u);
    // Ten-minute steps from the first step after the newest sample; the
    // forecast rises through the alarm level within the 30 days' horizon.
    EXPECT_GT(points.front().seconds, 0);
    EXPECT_LE(points.front().seconds, 600);
    for (std::size_t k = 1; k < points.size(); ++k) {
        EXPECT_EQ(points[k].seconds - points[k - 1].seconds, 600) << k;
        EXPECT_GT(points[k].value, points[k - 1].value) << k;
    }
    EXPECT_LT(points.front().value, kAlarmLevel);
    EXPECT_GT(points.back().value, kAlarmLevel);
    EXPECT_LT(points.back().seconds, 30 * 86400);

    const pqxx::result notices =
        db.exec("SELECT n.additional_info, n.type_message_id, n.status, n.recommendation_id, n.channel_id, "
                "       n.control_point_id, n.diagnostic_mode, n.organization_alias "
                "FROM notification n WHERE n.message_code = '3001' AND n.source = 5006 AND n.visualization_id = 602 "
                "AND n.date_of_creation IN (SELECT receipt_date FROM param_info WHERE source = 5006) ORDER BY n.id");
    ASSERT_FALSE(notices.empty());
    for (const auto& n : notices) {
        EXPECT_EQ(n[0].as<std::string>().rfind("ось X, достигнет порога за ", 0), 0u) << n[0].c_str();
        EXPECT_EQ(n[1].as<int>(), 6);
        EXPECT_EQ(n[2].as<int>(), 0);
        EXPECT_EQ(n[3].as<int>(), 1);
        EXPECT_EQ(n[4].as<int>(), 706);
        EXPECT_EQ(n[5].as<int>(), 21);
        EXPECT_TRUE(n[6].as<bool>());
        EXPECT_EQ(n[7].as<std::string>(), "demo");
    }
    // Raised for the newest packet, with the days to the last forecast point.
    const pqxx::result newest =
        db.exec("SELECT n.additional_info FROM notification n WHERE n.message_code = '3001' AND n.date_of_creation = "
                "(SELECT max(receipt_date) FROM param_info WHERE source = 5006)");
    ASSERT_EQ(newest.size(), 1u);
    const int days = static_cast<int>(std::ceil(static_cast<float>(points.back().seconds / 86400.0)));
    EXPECT_EQ(newest[0][0].as<std::string>(), "ось X, достигнет порога за " + std::to_string(days) + " (дни)");
}

}  // namespace

// One run of the service over the whole plant, as the demo runs it.
TEST(DemoPlant, ElectricalValuesTrendsAndRemainingLife) {
    TestDatabase db;
    db.exec(demo_plant_sql());
    const int last = db.exec("SELECT max(id) FROM param_info")[0][0].as<int>();
    // A packet past the stop id spares the loop its idle pause before stopping.
    db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date) VALUES (" +
            std::to_string(last + 1) + ", 9999, 8, 0, LOCALTIMESTAMP)");
    // One thread for the service: the tests run side by side on every core
    // already (its results do not depend on the thread count).
    setenv("OMP_NUM_THREADS", "1", 1);
    ServiceProcess service({"-name", db.name(), "-s", "1", "-stop", std::to_string(last + 1)});
    ASSERT_EQ(service.wait(300s), 0) << service.output();

    EXPECT_EQ(number(db, "SELECT count(*) FROM param_info p WHERE p.source <> 9999 AND NOT EXISTS "
                         "(SELECT 1 FROM math_history h WHERE h.param_info_id = p.id)"),
              0);
    {
        SCOPED_TRACE("electrical module");
        check_electrical_values(db);
    }
    {
        SCOPED_TRACE("trends");
        check_trends(db);
    }
    {
        SCOPED_TRACE("remaining life");
        check_forecast_and_notification(db);
    }
}
