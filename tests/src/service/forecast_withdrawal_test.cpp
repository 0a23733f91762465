// The degradation forecast through the service process: a temperature
// module (type 11) with rul_method 2 and a given shaft speed sends one
// reading an hour; its value rises exponentially towards the alarm level
// (the orange threshold), and falls back to its level before reaching it,
// as after a repair. While the rise holds, the stored forecast is that of
// the latest packet; once it no longer holds, the stored forecast is
// withdrawn (NULL) and no remaining-life notification is raised from then
// on, also past the notifications' one-day window, while a forecast left
// standing would be raised again by each later packet's check of it.
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "support/packet_road.h"
#include "support/plant_fixture.h"
#include "support/service_process.h"

namespace {

using namespace std::chrono_literals;

// Source 2003, a temperature module on control point 201 of the fixture's
// aggregate (trend start 2026-01-01, horizon 30 days), alone in sending
// packets; its temperature is
// trended with a forecast to the orange threshold 40, which raises R1.
constexpr const char* kTemperaturePlant = R"SQL(
DELETE FROM fu_raw;
DELETE FROM param_info;
INSERT INTO module (id, source, type_module, revision, gateway_id, broadcasting_period, config, multichannel)
    VALUES (23, 2003, 11, 1, 1, 60, NULL, false);
INSERT INTO channel (id, source, raw_param, axis_order) VALUES (323, 2003, '', '');
INSERT INTO channel_contol_point (channel_id, control_point_id, active) VALUES (323, 201, true);
INSERT INTO observed_param (name, type_corridor) VALUES ('TEMPERATURE', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend, rul_active, message_settings) VALUES
    (624, 2003, 1, 323, 201, 'TEMPERATURE', 30, 35, 40, 1, true, false, true, true,
     '{"rulActive": [{"codeMessage": "R1", "recommendations": []}]}');
SELECT create_result_partition(624);
INSERT INTO list_of_messages (code, visible, description) VALUES ('R1', true, 'remaining life');
INSERT INTO module_param (name, value, type_module, type_param, module_revision, type_settings, sub_1_packet) VALUES
    ('rul_method', 2, 11, 0, 1, 1, ''), ('shaft_hz', 25, 11, 0, 1, 1, '');
)SQL";

constexpr int kLast = 230;  // packets 1 .. 230, an hour apart; 231 past the stop id
constexpr double kHour = 3600.0;

// Level 20; from packet 100 on 0.2 exp((k - 100) / 8) above it, which would
// reach 40 at packet 100 + 8 ln 100 (136.8); back at 20 from packet 135.
double reading(int k) { return k <= 100 || k >= 135 ? 20.0 : 20.0 + 0.2 * std::exp((k - 100) / 8.0); }
const double kCrossing = 100.0 + 8.0 * std::log(100.0);

class ForecastWithdrawal : public testing::Test {
protected:
    ForecastWithdrawal() {
        load_plant_fixture(db);
        db.exec(kTemperaturePlant);
        // Packet k read at the hour `kLast + 10 - k` hours before now.
        first_ = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                         .count() /
                     3600 * 3600 -
                 (kLast + 10) * 3600;
        for (int k = 1; k <= kLast + 1; ++k) {
            const int64_t at = time_of(k);
            db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind) VALUES (" +
                    std::to_string(k) + ", 2003, 11, " + (k <= kLast ? "1" : "0") + ", to_timestamp(" +
                    std::to_string(at) + ") AT TIME ZONE 'UTC', 0)");
            const std::string hex = little_endian(static_cast<uint64_t>(at), 8) +
                                    little_endian(std::bit_cast<uint32_t>(static_cast<float>(reading(k))), 4);
            insert_raw_row(db, k, 7, 7, "", hex);
        }
    }

    int64_t time_of(int k) const { return first_ + static_cast<int64_t>(k) * 3600; }

    // Processes the packets up to `last`, from where the service stopped.
    void run_to(int last) {
        ServiceProcess service({"-name", db.name(), "-stop", std::to_string(last + 1)});
        ASSERT_EQ(service.wait(300s), 0) << service.output();
    }

    // The seconds of the stored forecast's middle record after its newest
    // sample; nothing for a withdrawn forecast.
    std::optional<int64_t> crossing_offset() {
        const auto rows = db.exec("SELECT encode(rul_data, 'hex') FROM visualization WHERE id = 624");
        if (rows[0][0].is_null()) return std::nullopt;
        const std::string digits = rows[0][0].as<std::string>();
        if (digits.size() != 3 * 24) return std::nullopt;
        uint64_t offset = 0;
        for (int i = 0; i < 8; ++i) offset |= std::stoull(digits.substr(24 + 2 * i, 2), nullptr, 16) << (8 * i);
        return static_cast<int64_t>(offset);
    }
    bool withdrawn() { return db.exec("SELECT rul_data IS NULL FROM visualization WHERE id = 624")[0][0].as<bool>(); }
    // Remaining-life notifications created at or after packet k's time.
    int raised_since(int k) {
        return db
            .exec("SELECT count(*) FROM notification WHERE message_code = 'R1' AND date_of_creation >= "
                  "to_timestamp(" +
                  std::to_string(time_of(k)) + ") AT TIME ZONE 'UTC'")[0][0]
            .as<int>();
    }

    TestDatabase db;
    int64_t first_ = 0;
};

TEST_F(ForecastWithdrawal, TheLatestPacketsForecastStandsUntilItIsWithdrawnAndNothingIsRaisedFromItThen) {
    run_to(130);
    // The forecast of packet 130: its crossing 6.8 hours after it.
    const std::optional<int64_t> offset = crossing_offset();
    ASSERT_TRUE(offset.has_value());
    EXPECT_NEAR(static_cast<double>(*offset), (kCrossing - 130) * kHour, 60.0);
    EXPECT_GE(raised_since(1), 1);
    const std::string standing =
        db.exec("SELECT encode(rul_data, 'hex') FROM visualization WHERE id = 624")[0][0].as<std::string>();

    run_to(200);
    EXPECT_EQ(db.exec("SELECT count(*) FROM math_history")[0][0].as<int>(), 200);
    EXPECT_TRUE(withdrawn());
    // Withdrawn within fifteen packets of the fall: from then on, for more
    // than two days, nothing is raised.
    EXPECT_EQ(raised_since(150), 0);

    // The forecast of packet 130 put back, as if it had never been
    // withdrawn: the next packet reads it and raises it again, dated at the
    // value's latest time (packet 200's).
    db.exec("UPDATE visualization SET rul_data = decode('" + standing + "', 'hex') WHERE id = 624");
    run_to(kLast);
    EXPECT_GE(raised_since(200), 1);
}

}  // namespace
