#include "adapters/module_registry.h"

#include "adapters/module_adapters.h"

namespace {

bool in(int value, int low, int high) { return value >= low && value <= high; }

bool any_packet(const DataParsing&, const ControlPointView&) { return true; }
bool packet_type_1(const DataParsing& p, const ControlPointView&) { return p.type_param == 1; }
bool packet_type_4(const DataParsing& p, const ControlPointView&) { return p.type_param == 4; }
bool packet_type_4_or_5(const DataParsing& p, const ControlPointView&) {
    return p.type_param == 4 || p.type_param == 5;
}
bool packet_type_9_or_10(const DataParsing& p, const ControlPointView&) {
    return p.type_param == 9 || p.type_param == 10;
}
// The electrical packet types: up to 8, and from 15 on.
bool electrical_packet(const DataParsing& p, const ControlPointView&) {
    return p.type_param <= 8 || p.type_param >= 15;
}

// Whether a channel of the view's control point carries one of the rows.
bool channel_names_raw_row(const DataParsing& p, const ControlPointView& view) {
    for (const auto& c : p.channels) {
        if (c.control_point_id != view.point.id) continue;
        for (const auto& row : p.raws)
            if (c.raw_param.find(row.sub_channel) != std::string::npos) return true;
    }
    return false;
}

// Module type 6 sends its axes together, or, multichannel, each axis as a
// channel of its own, served where the control point's channel carries one.
bool both_axes(const DataParsing& p, const ControlPointView&) {
    return in(p.type_param, 1, 6) && !p.module.multichannel;
}
bool axis_channel(const DataParsing& p, const ControlPointView& view) {
    return in(p.type_param, 1, 6) && p.module.multichannel && channel_names_raw_row(p, view);
}

}  // namespace

// Where a type admits packet types or has a rule of its own, its row says so;
// the status base 2 is that of every sensor module of the first series
// (types 1 to 12).
ModuleTypes module_registry() {
    const ModuleEntry zt410_2{"vibro_zt410_2_pd", "16.03.2023"};
    const ModuleEntry zt430_2_single{"vibro_zt430_2_single_pd", "24.11.2022"};
    ModuleTypes types;
    types[1] = {.name = "vibration_zt410_2",
                .admitted = {0, 8},
                .adapters = {{any_packet, computeModule1}},
                .entries = {zt410_2},
                .status_base = 2,
                .delivers_running_mode = true,
                .lost_leaves_mode_unknown = true};
    types[2] = {.name = "pressure",
                .admitted = {0, 8},
                .adapters = {{any_packet, computeModule2}},
                .entries = {{"v_data_d", "05.08.2021"}},
                .status_base = 2};
    types[3] = {.name = "electrical",
                .admitted = {0, 21},
                .adapters = {{electrical_packet, computeModule3}},
                .entries = {{"calc_modul_7Q_full", "16.06.2023"}},
                .status_base = 2,
                .battery_zero_is_error = false};
    types[5] = {.name = "vibration_zt430_4",
                .admitted = {0, 6},
                .adapters = {{packet_type_4_or_5, computeModule5}},
                .entries = {{"vibro_zt430_4_pd", "24.11.2022"}},
                .status_base = 2};
    types[6] = {.name = "vibration_zt430_2",
                .admitted = {0, 6},
                .adapters = {{both_axes, computeModule6}, {axis_channel, computeModule6_single}},
                .entries = {{"vibro_zt430_2_pd", "24.11.2022"}, zt430_2_single},
                .status_base = 2};
    types[7] = {.name = "vibration_zt430_3",
                .admitted = {0, 6},
                .adapters = {{packet_type_4, computeModule7}},
                .entries = {{"vibro_zt430_3_pd", "24.11.2022"}},
                .status_base = 2};
    types[8] = {
        .name = "temperature", .admitted = {0, 8}, .adapters = {{any_packet, computeModule8}}, .status_base = 2};
    types[9] = types[1];
    types[10] = {.name = "vibration_zt410_3",
                 .admitted = {0, 10},
                 .adapters = {{packet_type_9_or_10, computeModule10}},
                 .entries = {{"vibro_zt410_3_pd", "23.08.2024"}},
                 .status_base = 2,
                 .delivers_running_mode = true};
    types[11] = {.name = "temperature_life",
                 .admitted = {0, 1},
                 .adapters = {{packet_type_1, computeModule11}},
                 .status_base = 2};
    types[12] = {.name = "vibration_zt430_2_single",
                 .admitted = PacketTypes::every(),
                 .adapters = {{packet_type_1, computeModule6_single}},
                 .entries = {zt430_2_single},
                 .status_base = 2};
    types[101] = {.name = "vibration_kw870_4",
                  .admitted = {4, 4},
                  .adapters = {{any_packet, computeModule101}},
                  .entries = {{"vibro_kw870_4_pd", "24.11.2022"}}};
    types[102] = {.name = "vibration_kw870_2",
                  .admitted = {4, 4},
                  .adapters = {{any_packet, computeModule102}},
                  .entries = {{"vibro_kw870_2_pd", "24.11.2022"}}};
    types[103] = {.name = "temperature", .admitted = {1, 1}, .adapters = {{any_packet, computeModule103}}};
    types[104] = {.name = "humidity", .admitted = {1, 1}, .adapters = {{any_packet, computeModule104}}};
    types[105] = {.name = "pressure", .admitted = {1, 1}, .adapters = {{any_packet, computeModule105}}};
    types[106] = {.name = "valve_position", .admitted = {1, 1}, .adapters = {{any_packet, computeModule106}}};
    return types;
}
