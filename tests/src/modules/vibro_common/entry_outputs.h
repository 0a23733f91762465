// The outputs of every vibration entry on one record per family, as bytes
// to compare between runs.
#pragma once

#include <cstdint>
#include <vector>

#include "src/modules/vibro_common/axis_entries.h"
#include "src/modules/vibro_common/zt410_entries.h"

namespace vibro_test {

// The six zt430 and kw870 entries on axes of n samples at fd, the two zt410
// entries on axes of zt410_n samples at 2000 Hz beside the magnet row; all
// with the option word config, the mains frequency supply_hz and the
// setting zoom_method, the axes' lines at the frequencies of a
// two-pole-pair machine on those mains (the 50 Hz ones times supply_hz / 50).
struct entry_records {
    double fd;
    int n;
    int zt410_n;
    std::vector<double> magnet;
    std::uint32_t config;
    double supply_hz = 50;
    double zoom_method = 0;
};

inline std::vector<unsigned char> every_entry_outputs(const entry_records& in) {
    std::vector<unsigned char> bytes;
    const auto add = [&bytes](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    const double scale = in.supply_hz / 50;
    std::vector<std::vector<double>> g;
    for (double r : {0.1, 0.15, 0.12}) {
        g.push_back(acceleration(in.fd, in.n, {{25 * scale, r}, {80 * scale, 0.05}}));
    }
    for (entry e :
         {entry::zt430_4, entry::zt430_3, entry::zt430_2, entry::kw870_4, entry::zt430_2_single, entry::kw870_2}) {
        axis_call c = call_of(e, g, in.fd, in.config);
        c.settings.supply_hz = in.supply_hz;
        c.settings.zoom_method = in.zoom_method;
        const axis_outcome o = run(e, c);
        add(o.statistics.data(), o.statistics.size() * sizeof(double));
        add(&o.bearing, sizeof o.bearing);
        add(&o.frm, sizeof o.frm);
        add(o.lines.data(), o.lines.size() * sizeof(o.lines[0]));
        add(o.imbalance.data(), o.imbalance.size() * sizeof(double));
        add(o.defects.data(), sizeof o.defects);
        add(&o.fault, sizeof o.fault);
        add(&o.bits, sizeof o.bits);
    }
    std::vector<std::vector<double>> axes;
    for (int k = 0; k < 3; ++k) axes.push_back(acceleration(2000, in.zt410_n, {{24.5 * scale, 0.1}}));
    for (zt410 model : {zt410::model_2, zt410::model_3}) {
        zt410_call c = zt410_call_of(model, axes, in.magnet, in.config);
        c.settings.supply_hz = in.supply_hz;
        c.settings.zoom_method = in.zoom_method;
        const zt410_outcome o = run(model, c);
        add(o.statistics.data(), o.statistics.size() * sizeof(double));
        const std::vector<double> outputs = outputs_of(o);
        add(outputs.data(), outputs.size() * sizeof(double));
        add(&o.fault, sizeof o.fault);
        add(&o.bits, sizeof o.bits);
    }
    return bytes;
}

}  // namespace vibro_test
