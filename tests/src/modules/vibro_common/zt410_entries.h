// One way to call the two zt410 entries from a test: accelerations in g and
// a magnet row in, the outputs gathered into one record.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "modules/vibro_common/zt410_core.h"
#include "modules/vibro_zt410_2_pd/vibro_zt410_2_pd.h"
#include "modules/vibro_zt410_3_pd/vibro_zt410_3_pd.h"
#include "src/modules/vibro_common/axis_entries.h"
#include "src/modules/vibro_common/table_values.h"
#include "src/modules/vibro_common/vibration_signals.h"

namespace vibro_test {

enum class zt410 { model_2, model_3 };

constexpr double kKu = 2.0;
constexpr double kLisDivisor = 50.0;
constexpr double kFullScale16 = 16.0;

struct zt410_call {
    coder::array<double, 2> magnet;
    coder::array<double, 2> rows[3];
    double Lv = 0;
    double Lm = 0;
    double fv = 2000;
    double fm = 500;
    double P2 = 2;
    double ku = kKu;
    double divisors[3] = {kLisDivisor, kLisDivisor, kLisDivisor};
    double FS = kFullScale16;
    vibro_common::BearingGeometry geometry{10, 50, 0, 8};
    std::uint32_t config = 0;
    // The plant's settings; with any other than the defaults the call goes
    // to the shared evaluation, as the service's does, not to the entry.
    vibro_common::VibrationSettings settings;
};

// Magnet at 500 Hz: the supply line with the slip side lines of a rotor of
// two pole pairs, supply -+ rotor: by default the 50 Hz line with those of
// 2 % slip at 25.5 and 74.5 Hz; ten seconds unless n says otherwise.
constexpr int kMagnetSamples = 5000;
inline std::vector<double> motor_magnet(int n = kMagnetSamples, double supply = 50, double rotor = 24.5) {
    std::vector<double> m(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double t = k / 500.0;
        m[static_cast<std::size_t>(k)] = 1000 * std::cos(2 * kPi * supply * t) +
                                         50 * std::cos(2 * kPi * (supply - rotor) * t) +
                                         50 * std::cos(2 * kPi * (supply + rotor) * t);
    }
    return m;
}

inline coder::array<double, 2> magnet_row(const std::vector<double>& m) {
    return row_of(m, [](double v) { return v + 100.0; });
}

inline zt410_call zt410_call_of(zt410 model, const std::vector<std::vector<double>>& g, const std::vector<double>& m,
                                std::uint32_t config = 0) {
    zt410_call c;
    for (int k = 0; k < 3; ++k) {
        const auto& a = g[static_cast<std::size_t>(k)];
        c.rows[k] = model == zt410::model_2 ? lis344_counts(a, kKu, kLisDivisor) : iis3dwb_counts(a, kFullScale16);
    }
    c.magnet = magnet_row(m);
    c.Lv = static_cast<double>(g[0].size());
    c.Lm = static_cast<double>(m.size());
    c.config = config;
    return c;
}

struct zt410_outcome {
    std::vector<double> statistics;  // every value of the output table, by table_values
    std::vector<double> velocity_band;
    vibro_common::BearingResult bearing;
    double FREAL, Amp_Freal, FRM, SAD, SPEED;
    vibro_common::RotorLines lines[3];
    vibro_common::XyzValues imbalance;
    double side1[4], side2[4];
    std::uint32_t fault, bits;
};

// Every output starts as this value, so a test sees which ones the entry
// leaves unwritten.
constexpr double kUnwritten = -12345.0;

inline zt410_outcome run(zt410 model, zt410_call& c) {
    zt410_outcome o{};
    for (double* v :
         {&o.FREAL, &o.Amp_Freal, &o.FRM, &o.SAD, &o.SPEED, &o.imbalance.X, &o.imbalance.Y, &o.imbalance.Z,
          &o.bearing.outer_ring, &o.bearing.inner_ring, &o.bearing.ftf, &o.bearing.bsf, &o.bearing.oil_whirl}) {
        *v = kUnwritten;
    }
    for (auto& l : o.lines) l = {kUnwritten, kUnwritten, kUnwritten};
    for (int i = 0; i < 4; ++i) o.side1[i] = o.side2[i] = kUnwritten;
    o.fault = o.bits = 0xDEADBEEFu;
    const auto& g = c.geometry;
    numeric::coder::d_table_3 t;
    if (!default_settings(c.settings)) {
        // As each entry hands its rows: the model 2's magnet row in place at
        // its fixed rates, the model 3's a copy.
        const bool model_2 = model == zt410::model_2;
        coder::array<double, 2> magnet_copy = c.magnet;
        const double* scale = model_2 ? c.divisors : nullptr;
        vibro_common::evaluate_zt410(
            vibro_common::zt410_packet(model_2 ? vibro_common::Zt410Model::lis344 : vibro_common::Zt410Model::iis3dwb,
                                       model_2 ? &c.magnet : &magnet_copy, {&c.rows[0], &c.rows[1], &c.rows[2]}, c.Lv,
                                       model_2 ? 2000.0 : c.fv, c.Lm, model_2 ? 500.0 : c.fm, model_2 ? c.ku : 1.0,
                                       {scale ? scale[0] : c.FS, scale ? scale[1] : c.FS, scale ? scale[2] : c.FS},
                                       5500, c.P2, g, c.config, c.settings),
            vibro_common::Zt410Outputs{&t,
                                       &o.bearing,
                                       &o.FREAL,
                                       &o.Amp_Freal,
                                       &o.FRM,
                                       &o.SAD,
                                       &o.SPEED,
                                       {&o.lines[0], &o.lines[1], &o.lines[2]},
                                       {&o.imbalance.X, &o.imbalance.Y, &o.imbalance.Z},
                                       o.side1,
                                       o.side2,
                                       &o.fault,
                                       &o.bits});
    } else if (model == zt410::model_2) {
        const struct0_T divisors{c.divisors[0], c.divisors[1], c.divisors[2]};
        const struct1_T bearing{g.D, g.d, g.phi, g.n};
        vibro_zt410_2_pd(c.magnet, c.rows[0], c.rows[1], c.rows[2], c.Lv, c.Lm, &divisors, c.ku, 5500, c.P2, &bearing,
                         c.config, &t, &o.bearing, &o.FREAL, &o.Amp_Freal, &o.FRM, &o.SAD, &o.SPEED, &o.lines[0],
                         &o.lines[1], &o.lines[2], &o.imbalance, o.side1, o.side2, &o.fault, &o.bits);
    } else {
        const vibro_zt410_3_pd_ns::struct0_T bearing{g.D, g.d, g.phi, g.n};
        const coder::array<double, 2> unused;
        vibro_zt410_3_pd_ns::vibro_zt410_3_pd(
            c.magnet, unused, unused, c.rows[0], c.rows[1], c.rows[2], c.Lv, c.fv, c.Lm, c.fm, 5500, c.P2, &bearing,
            c.FS, c.config, &t, &o.bearing, &o.FREAL, &o.Amp_Freal, &o.FRM, &o.SAD, &o.SPEED, &o.lines[0], &o.lines[1],
            &o.lines[2], &o.imbalance, o.side1, o.side2, &o.fault, &o.bits);
    }
    o.statistics = table_values(t);
    for (int k = 0; k < 3; ++k) o.velocity_band.push_back(t.data.velTables[k].data.values[7]);
    return o;
}

// Every output but the table and the two words, in one list.
inline std::vector<double> outputs_of(const zt410_outcome& o) {
    std::vector<double> v = {o.FREAL,
                             o.Amp_Freal,
                             o.FRM,
                             o.SAD,
                             o.SPEED,
                             o.imbalance.X,
                             o.imbalance.Y,
                             o.imbalance.Z,
                             o.bearing.outer_ring,
                             o.bearing.inner_ring,
                             o.bearing.ftf,
                             o.bearing.bsf,
                             o.bearing.oil_whirl};
    for (const auto& l : o.lines) v.insert(v.end(), {l.first, l.second, l.third});
    v.insert(v.end(), o.side1, o.side1 + 4);
    v.insert(v.end(), o.side2, o.side2 + 4);
    return v;
}

}  // namespace vibro_test
