#include "adapters/adapter_table.h"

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

AdapterTable module_adapters() {
    return {
        {1, {{any_packet, computeModule1}}},
        {2, {{any_packet, computeModule2}}},
        {3, {{electrical_packet, computeModule3}}},
        {5, {{packet_type_4_or_5, computeModule5}}},
        {6, {{both_axes, computeModule6}, {axis_channel, computeModule6_single}}},
        {7, {{packet_type_4, computeModule7}}},
        {8, {{any_packet, computeModule8}}},
        {9, {{any_packet, computeModule1}}},
        {10, {{packet_type_9_or_10, computeModule10}}},
        {11, {{packet_type_1, computeModule11}}},
        {12, {{packet_type_1, computeModule6_single}}},
        {101, {{any_packet, computeModule101}}},
        {102, {{any_packet, computeModule102}}},
        {103, {{any_packet, computeModule103}}},
        {104, {{any_packet, computeModule104}}},
        {105, {{any_packet, computeModule105}}},
        {106, {{any_packet, computeModule106}}},
    };
}
