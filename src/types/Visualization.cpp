#include "types/Visualization.h"

namespace {

// For each type in order, every held row of that type that `wanted` accepts.
template <typename Wanted>
std::vector<visualization> select(const std::vector<visualization>& rows, const std::vector<int>& types,
                                  Wanted wanted) {
    std::vector<visualization> taken;
    for (const int type : types)
        for (const auto& v : rows)
            if (v.type_param == type && wanted(v)) taken.push_back(v);
    return taken;
}

}  // namespace

std::vector<visualization> Visualization::getData(std::vector<int> types) const {
    return select(visualizations, types, [](const visualization&) { return true; });
}

std::vector<visualization> Visualization::getData(std::vector<int> types, int channel_id, int control_point_id) const {
    return select(visualizations, types, [&](const visualization& v) {
        return v.channel_id == channel_id && v.control_point_id == control_point_id && v.active == 1;
    });
}
