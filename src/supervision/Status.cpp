#include "supervision/Status.h"

#include <cmath>

namespace {

// A corridor band: centre ± |centre × threshold / 100|, each end truncated
// toward zero. The truncation stays in floating point, so a huge band limit
// or a NaN cannot overflow an integer conversion; a NaN end makes every
// comparison false, and a negative centre still gives a band around it.
bool in_corridor_band(float value, float zero, float threshold) {
    const float half_width = std::fabs(zero * threshold / 100.0f);
    const float high = std::trunc(zero + half_width);
    const float low = std::trunc(zero - half_width);
    return low <= value && value <= high;
}

}  // namespace

Status::Status(StatusStore* db, long source, int param_info_id, int channel, int control_point, bool history)
    : db(db),
      param_info_id(param_info_id),
      source(source),
      channel(channel),
      control_point(control_point),
      history(history) {}

void Status::readData(std::vector<visualization> visualizations) {
    for (const visualization& v : visualizations) {
        data_status d;
        d.green = v.green;
        d.yellow = v.yellow;
        d.orange = v.orange;
        d.kz = v.kz;
        d.active = static_cast<float>(v.active);
        d.visualization_id = v.id;
        d.type_corridor = v.type_corridor;
        d.corridor_zero = v.corridor_zero;
        d.corridor_active = v.corridor_active;
        d.message_settings = v.message_settings;
        const bool use_median = control_point != 0 && v.middle == 1;
        d.value = static_cast<float>(use_median ? v.latest_middle_value : v.latest_raw_value);
        data.emplace(v.name_param, d);  // the first visualization of a name stays
    }
    if (visualizations.empty()) valid = false;
}

void Status::calculateStatus() {
    if (!valid) return;
    float sum = status;
    int count = 0;
    for (auto& [name, d] : data) {
        if (!d.corridor_active || d.active != 1.0f) {
            d.status = 0;
        } else {
            if (d.corridor_zero != 0) d.type_corridor = 2;
            if (d.type_corridor == 2) {
                d.status = color_corridor(d.value, d.green, d.yellow, d.orange, static_cast<float>(d.corridor_zero));
            } else if (d.orange > d.yellow) {
                d.status = color(d.value, d.green, d.yellow, d.orange);
            } else {
                d.status = color_invers(d.value, d.green, d.yellow, d.orange);
            }
        }
        d.weighted = static_cast<float>(d.status) * (d.kz * d.active);
        if (static_cast<double>(d.weighted) > 0.01) {
            sum += d.weighted;
            count += 1;
            if (d.weighted > status_max) status_max = d.weighted;
        }
    }
    status = count != 0 ? sum / static_cast<float>(count) : 1.0f;
}

int Status::color(float value, float green, float yellow, float orange) {
    if (green >= value) return 1;
    if (yellow >= value) return 2;
    if (orange >= value) return 3;
    return 4;
}

int Status::color_invers(float value, float green, float yellow, float orange) {
    if (value >= green) return 1;
    if (value >= yellow) return 2;
    if (value >= orange) return 3;
    return 4;
}

int Status::color_corridor(float value, float green, float yellow, float orange, float zero) {
    if (in_corridor_band(value, zero, green)) return 1;
    if (in_corridor_band(value, zero, yellow)) return 2;
    if (in_corridor_band(value, zero, orange)) return 3;
    return 4;
}

std::string Status::print() const {
    std::string text = "calculate status:\n";
    for (const auto& [name, d] : data) {
        text += name + " : " + std::to_string(d.green) + "/" + std::to_string(d.yellow) + "/" +
                std::to_string(d.orange) + " : " + std::to_string(d.value) + " : " + std::to_string(d.kz) + "*" +
                std::to_string(d.active) + "*" + std::to_string(d.status) + " status: " + std::to_string(d.weighted) +
                "\n";
    }
    text += "final status: " + std::to_string(status) + "\n";
    return text;
}
