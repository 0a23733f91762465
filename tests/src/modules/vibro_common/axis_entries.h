// One way to call the six zt430 and kw870 entries from a test: accelerations
// in g (or raw rows) in, the outputs gathered into one record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/vibro_common/axis_spine.h"
#include "modules/vibro_kw870_2_pd/vibro_kw870_2_pd.h"
#include "modules/vibro_kw870_4_pd/vibro_kw870_4_pd.h"
#include "modules/vibro_zt430_2_pd/vibro_zt430_2_pd.h"
#include "modules/vibro_zt430_2_single_pd/vibro_zt430_2_single_pd.h"
#include "modules/vibro_zt430_3_pd/vibro_zt430_3_pd.h"
#include "modules/vibro_zt430_4_pd/vibro_zt430_4_pd.h"
#include "src/modules/vibro_common/table_values.h"
#include "src/modules/vibro_common/vibration_signals.h"

namespace vibro_test {

enum class entry { zt430_4, zt430_3, zt430_2, kw870_4, zt430_2_single, kw870_2 };

inline const char* name_of(entry e) {
    static const char* const names[] = {"zt430_4", "zt430_3", "zt430_2", "kw870_4", "zt430_2_single", "kw870_2"};
    return names[static_cast<int>(e)];
}

inline int axes_of(entry e) {
    switch (e) {
        case entry::zt430_2: return 2;
        case entry::zt430_2_single:
        case entry::kw870_2: return 1;
        default: return 3;
    }
}

constexpr double kSensitivity = 100.0;  // mV/g
constexpr double kFullScale = 16.0;     // g

// The raw row an entry's sensor delivers for the acceleration g.
inline coder::array<double, 2> raw_for(entry e, const std::vector<double>& g) {
    switch (e) {
        case entry::zt430_4:
        case entry::zt430_2: return ads131_counts(g, kSensitivity);
        case entry::zt430_2_single: return ads131_counts(g, kSensitivity, 16777215.0);
        case entry::zt430_3: return iis3dwb_counts(g, kFullScale);
        default: return kw87x_samples(g);
    }
}

struct axis_call {
    std::vector<coder::array<double, 2>> raw;  // one row per axis of the entry
    double N = 0;
    double fd = 0;
    double p = 2;
    vibro_common::BearingGeometry geometry{10, 50, 0, 8};
    std::uint32_t config = 0;
    double scale = 0;  // sensitivity or full scale; 0: the default of the entry
    double limits[3] = {2.38, 4.5, 11.2};
    // The plant's settings; with any other than the defaults the call goes
    // to the shared evaluation, as the service's does, not to the entry.
    vibro_common::VibrationSettings settings;
};

// A call with the axes' accelerations converted to the entry's raw rows.
inline axis_call call_of(entry e, const std::vector<std::vector<double>>& g, double fd, std::uint32_t config = 0) {
    axis_call c;
    for (int k = 0; k < axes_of(e); ++k) c.raw.push_back(raw_for(e, g[static_cast<std::size_t>(k)]));
    c.N = static_cast<double>(g[0].size());
    c.fd = fd;
    c.config = config;
    return c;
}

struct axis_outcome {
    std::vector<double> statistics;     // every value of the output table, by table_values
    std::vector<double> velocity_band;  // rms_cf_4 of each axis
    vibro_common::BearingResult bearing;
    double frm;
    std::vector<vibro_common::RotorLines> lines;
    std::vector<double> imbalance;
    std::array<std::uint32_t, 20> defects;
    std::uint32_t fault;
    std::uint32_t bits;
};

template <int A>
void read_table(const numeric::coder::d_table_axes<A>& t, axis_outcome& o) {
    o.statistics = table_values(t);
    for (int k = 0; k < A; ++k) o.velocity_band.push_back(t.data.velTables[k].data.values[7]);
}

// Whether the settings are the defaults, with which the entries evaluate.
inline bool default_settings(const vibro_common::VibrationSettings& s) {
    return s == vibro_common::VibrationSettings{};
}

inline vibro_common::AxisSensor sensor_of(entry e) {
    switch (e) {
        case entry::zt430_4:
        case entry::zt430_2: return vibro_common::AxisSensor::ads131;
        case entry::zt430_2_single: return vibro_common::AxisSensor::ads131_single;
        case entry::zt430_3: return vibro_common::AxisSensor::iis3dwb;
        default: return vibro_common::AxisSensor::kw87x;
    }
}

// The call of an entry with the settings, on the shared evaluation: the
// entry's sensor and scale (1 for the kw87x samples), its outputs.
template <int A>
void run_with_settings(entry e, const axis_call& c, double s, axis_outcome& o) {
    const bool kw87x = sensor_of(e) == vibro_common::AxisSensor::kw87x;
    std::array<const coder::array<double, 2>*, A> rows{};
    std::array<double, A> scale{};
    for (std::size_t k = 0; k < A; ++k) {
        rows[k] = &c.raw[k];
        scale[k] = kw87x ? 1.0 : s;
    }
    numeric::coder::d_table_axes<A> t;
    vibro_common::RotorLines lines[A];
    double imbalance[A];
    vibro_common::AxisOutputs<A> outputs{&t, &o.bearing, &o.frm, {}, {}, o.defects.data(), &o.fault, &o.bits};
    for (int k = 0; k < A; ++k) {
        outputs.lines[k] = &lines[k];
        outputs.imbalance[k] = &imbalance[k];
    }
    vibro_common::evaluate_axes(vibro_common::axis_packet<A>(rows, c.N, c.fd, c.p, c.geometry, sensor_of(e), scale,
                                                             c.limits, c.config, c.settings),
                                outputs);
    read_table(t, o);
    for (int k = 0; k < A; ++k) {
        o.lines.push_back(lines[k]);
        o.imbalance.push_back(imbalance[k]);
    }
}

inline axis_outcome run(entry e, const axis_call& c) {
    axis_outcome o{};
    const double s = c.scale != 0 ? c.scale : (e == entry::zt430_3 ? kFullScale : kSensitivity);
    if (!default_settings(c.settings)) {
        switch (axes_of(e)) {
            case 1: run_with_settings<1>(e, c, s, o); break;
            case 2: run_with_settings<2>(e, c, s, o); break;
            default: run_with_settings<3>(e, c, s, o); break;
        }
        return o;
    }
    const auto& r = c.raw;
    const vibro_common::BearingGeometry& g = c.geometry;
    vibro_common::RotorLines lines[3];
    double imbalance[3];
    std::uint32_t* const d = o.defects.data();
    switch (e) {
        case entry::zt430_4: {
            vibro_zt430_4_pd_ns::d_table t;
            const vibro_zt430_4_pd_ns::struct1_T gains{s, s, s};
            vibro_zt430_4_pd_ns::struct1_T imb;
            vibro_zt430_4_pd_ns::vibro_zt430_4_pd(r[0], r[1], r[2], c.N, c.fd, c.p, &g, &gains, c.limits, c.config, &t,
                                                  &o.bearing, &o.frm, &lines[0], &lines[1], &lines[2], &imb, d,
                                                  &o.fault, &o.bits);
            read_table(t, o);
            imbalance[0] = imb.X, imbalance[1] = imb.Y, imbalance[2] = imb.Z;
            break;
        }
        case entry::zt430_3: {
            vibro_zt430_3_pd_ns::d_table t;
            vibro_zt430_3_pd_ns::struct4_T imb;
            vibro_zt430_3_pd_ns::vibro_zt430_3_pd(r[0], r[1], r[2], c.N, c.fd, c.p, &g, s, c.limits, c.config, &t,
                                                  &o.bearing, &o.frm, &lines[0], &lines[1], &lines[2], &imb, d,
                                                  &o.fault, &o.bits);
            read_table(t, o);
            imbalance[0] = imb.X, imbalance[1] = imb.Y, imbalance[2] = imb.Z;
            break;
        }
        case entry::zt430_2: {
            vibro_zt430_2_pd_ns::d_table t;
            const vibro_zt430_2_pd_ns::struct1_T gains{s, s};
            vibro_zt430_2_pd_ns::struct1_T imb;
            vibro_zt430_2_pd_ns::vibro_zt430_2_pd(r[0], r[1], c.N, c.fd, c.p, &g, &gains, c.limits, c.config, &t,
                                                  &o.bearing, &o.frm, &lines[0], &lines[1], &imb, d, &o.fault, &o.bits);
            read_table(t, o);
            imbalance[0] = imb.X, imbalance[1] = imb.Y;
            break;
        }
        case entry::kw870_4: {
            vibro_kw870_4_pd_ns::d_table t;
            vibro_kw870_4_pd_ns::struct3_T imb;
            vibro_kw870_4_pd_ns::vibro_kw870_4_pd(r[0], r[1], r[2], c.N, c.fd, c.p, g.d, g.D, g.phi, g.n, c.limits,
                                                  c.config, &t, &o.bearing, &o.frm, &lines[0], &lines[1], &lines[2],
                                                  &imb, d, &o.fault, &o.bits);
            read_table(t, o);
            imbalance[0] = imb.X, imbalance[1] = imb.Y, imbalance[2] = imb.Z;
            break;
        }
        case entry::zt430_2_single: {
            vibro_zt430_2_single_pd_ns::coder::d_table t;
            const vibro_zt430_2_single_pd_ns::struct0_T geometry{g.D, g.d, g.n, g.phi};
            const vibro_zt430_2_single_pd_ns::struct1_T gain{s};
            vibro_zt430_2_single_pd_ns::struct1_T imb;
            vibro_zt430_2_single_pd_ns::vibro_zt430_2_single_pd(r[0], c.N, c.fd, c.p, &geometry, &gain, c.limits,
                                                                c.config, &t, &o.bearing, &o.frm, &lines[0], &imb, d,
                                                                &o.fault, &o.bits);
            read_table(t, o);
            imbalance[0] = imb.value;
            break;
        }
        case entry::kw870_2: {
            vibro_kw_870_2_pd_ns::coder::d_table t;
            const vibro_kw_870_2_pd_ns::struct0_T geometry{g.D, g.d, g.n, g.phi};
            vibro_kw_870_2_pd_ns::struct4_T imb;
            vibro_kw_870_2_pd_ns::vibro_kw870_2_pd(r[0], c.N, c.fd, c.p, &geometry, c.limits, c.config, &t, &o.bearing,
                                                   &o.frm, &lines[0], &imb, d, &o.fault, &o.bits);
            read_table(t, o);
            imbalance[0] = imb.value;
            break;
        }
    }
    for (int k = 0; k < axes_of(e); ++k) {
        o.lines.push_back(lines[k]);
        o.imbalance.push_back(imbalance[k]);
    }
    return o;
}

}  // namespace vibro_test
