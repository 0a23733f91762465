// The vibration plant of the adapter tests for the service tests: its
// rotor frequency and 1x velocity shown on every vibration channel, and
// measurement packets of the plant's sines received a little before now.
#pragma once

#include <string>

#include "src/adapters/vibration_rows.h"
#include "support/plant_fixture.h"
#include "support/service_plant.h"

namespace vibration_service {

using namespace vibration_rows;

// The multichannel module of type 6: its axes X and Y are the channels
// "vibro_x" (control point 211) and "vibro_y" (212), one-axis runs each.
inline constexpr Adapter kMultichannel{"type 6 multichannel", 3016, 6, 1, Sensor::ads131_single, 2, true, false};

// "FRM" (visualization 430 above the channel id) and the 1x velocity (440
// above) on channels 331..338 at their control points: "IMBALANCE_X" of the
// two- and three-axis modules, "IMBALANCE" of the one-axis runs (types 12
// and 102, the multichannel module). Limits far above the plant's values.
inline constexpr const char* kShownRotor = R"SQL(
INSERT INTO observed_param (name, type_corridor) VALUES ('IMBALANCE_X', 1), ('IMBALANCE', 1);
INSERT INTO visualization (id, source, type_param, channel_id, control_point_id, name_param,
                           green, yellow, orange, kz, active, middle, trend)
SELECT c.id + shown.offset_id, c.source, 1, c.id, link.control_point_id,
       shown.name || CASE WHEN shown.name = 'IMBALANCE' AND c.id IN (331, 332, 333, 335) THEN '_X' ELSE '' END,
       100, 200, 300, 1, true, false, false
FROM channel c JOIN channel_contol_point link ON link.channel_id = c.id AND link.active,
     (VALUES (430, 'FRM'), (440, 'IMBALANCE')) AS shown (offset_id, name)
WHERE c.id BETWEEN 331 AND 338;
SELECT create_result_partition(id) FROM visualization WHERE id BETWEEN 761 AND 778;
)SQL";

inline void load_vibration_plant(TestDatabase& db) {
    load_plant_fixture(db);
    db.exec(kVibrationPlant);
    db.exec(kShownRotor);
}

// The PARAM_INFO row of packet `id` of the adapter's module, received a
// little before now (later for a higher id), with its settings text.
inline void insert_packet_row(TestDatabase& db, int id, const Adapter& a, const std::string& settings = "") {
    db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind, param_settings) VALUES (" +
            std::to_string(id) + ", " + std::to_string(a.source) + ", " + std::to_string(a.type_mod) + ", " +
            std::to_string(a.type_param) + ", " + ServicePlant::hoursAgo(1 - id / 100.0) + ", 0, " +
            (settings.empty() ? "NULL" : db.connection().quote(settings)) + ")");
}

// That packet with the plant's sines on its axes.
inline void insert_packet(TestDatabase& db, int id, const Adapter& a) {
    insert_packet_row(db, id, a);
    insert_axis_rows(db, id, a);
}

}  // namespace vibration_service
