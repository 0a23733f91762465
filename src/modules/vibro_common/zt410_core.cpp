#include "modules/vibro_common/zt410_core.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "modules/vibro_common/axis_lines.h"
#include "modules/vibro_common/frame.h"
#include "modules/vibro_common/level_gate.h"
#include "modules/vibro_common/option_word.h"
#include "modules/vibro_common/zt410_agreement.h"
#include "numeric/conditioning/conditioning.h"
#include "numeric/line_finders/line_finders.h"
#include "numeric/motor_estimator/motor_estimator.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/vibration_parameters/vibration_parameters.h"

namespace vibro_common {
namespace {

namespace nc = numeric::coder;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The motor estimator reads its record as one sample every 0.002 s.
constexpr double kEstimatorRate = 500.0;

// The results of one call, written to the entry's records at its end.
struct Zt410Results {
    numeric::coder::d_table_3 table;
    BearingResult bearing;
    MotorSpeed motor{kNaN, kNaN, kNaN, kNaN};
    double Amp_Freal = kNaN;
    RotorLines lines[3];
    double imbalance[3] = {kNaN, kNaN, kNaN};
    double side1[4] = {kNaN, kNaN, kNaN, kNaN};
    double side2[4] = {kNaN, kNaN, kNaN, kNaN};
    double zero_windows[3] = {0.0, 0.0, 0.0};
    AgreementFlags agreement{0.0, 0.0};
    double weak_line = 0.0;
    bool below_running_level = false;
    double line_flags[3][3] = {};
};

void zero_nan_samples(array<double, 2>& row) {
    for (double& v : row) {
        if (std::isnan(v)) v = 0.0;
    }
}

bool axes_usable(const Zt410Packet& p) {
    for (int k = 0; k < 3; ++k) {
        if (!is_sample_count(p.Lv, *p.rows[k]) || !is_divisor(p.scale[k])) return false;
    }
    return p.model == Zt410Model::lis344 ? is_divisor(p.ku) : is_rate(p.fv);
}

bool magnet_usable(const Zt410Packet& p) { return is_sample_count(p.Lm, *p.magnet) && is_rate(p.fm); }

void convert(const Zt410Packet& p, int k, AxisSignals& s) {
    array<double, 2> copy = *p.rows[k];
    if (p.model == Zt410Model::lis344) {
        double zeros = 0.0;
        nc::v_data_LIS344(copy, p.ku, p.scale[k], s.a, &zeros, &s.zero_windows);
        nc::ACC_VEL_DSP(s.a, s.acc, s.vel, s.dsp);
    } else {
        nc::v_data_IIS3DWBTR(copy, p.scale[k], s.a);
        nc::ACC_VEL_DSP(s.a, p.fv, s.acc, s.vel, s.dsp);
    }
}

// Converts and integrates the axes and builds the table.
void axis_statistics(const Zt410Packet& p, AxisSignals* axes, Zt410Results& r) {
    nc::table accTables[3];
    nc::b_table velTables[3];
    nc::c_table dspTables[3];
    for (int k = 0; k < 3; ++k) {
        convert(p, k, axes[k]);
        r.zero_windows[k] = axes[k].zero_windows;
        if (p.model == Zt410Model::lis344) {
            nc::paramData_v_LIS344(axes[k].acc, axes[k].vel, axes[k].dsp, p.Lv, accTables[k], velTables[k],
                                   dspTables[k], p.zoom);
        } else {
            nc::paramData_v_zt410_3(axes[k].acc, axes[k].vel, axes[k].dsp, p.Lv, p.fv, accTables[k], velTables[k],
                                    dspTables[k], p.zoom);
        }
    }
    nc::d_table_table(accTables, velTables, dspTables, r.table);
}

// The motor estimate on the mean-free magnet row m. False when it gives no
// supply frequency: the estimator rejected the line, or the magnet rate is
// not the one the estimator reads.
bool motor_estimate(const Zt410Packet& p, const array<double, 2>& m, Zt410Results& r) {
    if (p.fm == kEstimatorRate) {
        double torque = 0.0;
        nc::cal_param_ad_par(m, p.power, p.P2, p.Lm, p.config, nc::LowSupplyRule::reject_below_10_hz, &r.motor.FREAL,
                             &r.Amp_Freal, &r.motor.F, &r.motor.SAD, &r.motor.SPEED, &torque, &r.weak_line, p.mains,
                             p.zoom);
    } else {
        r.motor.FREAL = 0.0;
    }
    if (r.motor.FREAL != 0.0 && std::isfinite(r.motor.FREAL)) return true;
    r.weak_line = 1.0;
    r.motor = {0.0, 0.0, 0.0, 0.0};
    return false;
}

// The bearing lines of one axis at the rotor frequency F.
nc::BearingLines bearing_lines_of(const Zt410Packet& p, const AxisSignals& axis, double F) {
    const BearingGeometry& g = p.geometry;
    return p.model == Zt410Model::lis344
               ? nc::vibro_rms_bpfio_lite(axis.acc, g.d, g.D, g.phi, g.n, F,
                                          p.settings.bearing_method == kPrewhitenedMethodSetting)
               : nc::vibro_rms_bpfio(axis.a, p.fv, p.Lv, F, bearing_method_text(p.config, p.settings.bearing_method),
                                     g.d, g.D, g.phi, g.n, p.zoom);
}

// The side lines of the magnet channel.
void side_lines(const Zt410Packet& p, const array<double, 2>& m, Zt410Results& r) {
    if (p.model == Zt410Model::lis344) {
        nc::cal_param_ad_error(m, p.Lm, 2.0 * p.P2, r.motor.FREAL, r.motor.SAD, r.side1, r.side2, p.zoom);
    } else {
        nc::cal_param_ad_error(m, 1.0 / p.fm, p.Lm, 2.0 * p.P2, r.motor.FREAL, r.motor.SAD, r.side1, r.side2, p.zoom);
    }
}

// Every measurement at the motor's rotor frequency F a task of the packet's
// team.
void measure(const Zt410Packet& p, const array<double, 2>& m, const AxisSignals* axes, Zt410Results& r) {
    const double dt = p.model == Zt410Model::lis344 ? nc::kZt410_2SampleInterval : 1.0 / p.fv;
    const double F = r.motor.F;
    const double Fs[3] = {F, F, F};
    const bool whirl = (p.config & kOilWhirl) != 0;
    const bool bearing = !whirl && is_usable(p.geometry);
    nc::BearingLines lines[3];
#pragma omp parallel
#pragma omp masked
    {
        for (int k = 0; k < 3; ++k) {
#pragma omp task firstprivate(k)
            r.lines[k] = rotor_lines_of(axes[k].vel, F, dt, p.Lv, p.zoom, r.line_flags[k]);
#pragma omp task firstprivate(k)
            {
                double refined = F;
                r.imbalance[k] = to_mm(nc::find_rotor_freq_zt410(axes[k].vel, &refined, dt, p.Lv, p.zoom));
            }
        }
        for (int k = 0; k < 3 && bearing; ++k) {
#pragma omp task firstprivate(k)
            lines[k] = bearing_lines_of(p, axes[k], F);
        }
        if (whirl) {
#pragma omp task
            r.bearing.oil_whirl = oil_whirl(axes, Fs, 3, dt, p.Lv, p.zoom);
        }
#pragma omp task
        side_lines(p, m, r);
#pragma omp taskwait
    }
    if (bearing) combine_bearing_lines(lines, 3, r.bearing);
}

// The axes' rotor search checked against the motor estimate, the exits,
// then the measurements.
void evaluate(const Zt410Packet& p, const array<double, 2>& m, const AxisSignals* axes, Zt410Results& r) {
    double f[3];
    double amplitudes[3];
    double levels[3];
    if (p.model == Zt410Model::lis344) {
        nc::search_rotor_frequency_vibro_Freal(r.motor.FREAL, axes[0].a, axes[1].a, axes[2].a, p.Lv, p.P2, p.config, f,
                                               amplitudes, levels, p.mains, p.zoom);
    } else {
        nc::search_rotor_frequency_vibro_Freal(r.motor.FREAL, axes[0].a, axes[1].a, axes[2].a, p.fv, p.Lv, p.P2,
                                               p.config, f, amplitudes, levels, p.mains, p.zoom);
    }
    r.agreement = agree(combine_axes(f, p.config), p.P2, r.motor);
    const double level = vibration_level(r.table);
    const double gate = running_level_gate(p.settings.level_gate, kZt410LevelGate);
    r.below_running_level = below_gate(level, gate);
    if (!passes_exits(level, gate, r.weak_line, r.agreement, r.motor)) return;
    measure(p, m, axes, r);
}

void status(Zt410Model model, const Zt410Results& r, std::uint32_t* fault, std::uint32_t* bits) {
    const auto& L = r.line_flags;
    const std::array<double, 12> diagnostics = {r.agreement.axis_spread,
                                                r.agreement.motor_disagreement,
                                                r.weak_line,
                                                L[0][0],
                                                L[0][1],
                                                L[0][2],
                                                L[1][0],
                                                L[1][1],
                                                L[1][2],
                                                L[2][0],
                                                L[2][1],
                                                L[2][2]};
    if (model != Zt410Model::lis344) {
        nc::status_vector_fun_all(diagnostics, fault, bits);
    } else {
        // The LIS344 axes also report their all-zero windows, ahead of the rest.
        std::array<double, 15> flags = {r.zero_windows[0], r.zero_windows[1], r.zero_windows[2]};
        std::copy(diagnostics.begin(), diagnostics.end(), flags.begin() + 3);
        nc::status_vector_fun_all(flags, fault, bits);
    }
    if (r.below_running_level) *bits |= kBelowRunningLevel;
}

void write(const Zt410Results& r, const Zt410Outputs& out) {
    *out.table = r.table;
    *out.bearing = r.bearing;
    *out.FREAL = r.motor.FREAL;
    *out.Amp_Freal = r.Amp_Freal;
    *out.SAD = r.motor.SAD;
    *out.SPEED = r.motor.SPEED;
    for (int k = 0; k < 3; ++k) {
        *out.lines[k] = r.lines[k];
        *out.imbalance[k] = r.imbalance[k];
    }
    for (int i = 0; i < 4; ++i) {
        out.side_lines_1[i] = r.side1[i];
        out.side_lines_2[i] = r.side2[i];
    }
    *out.FRM = r.motor.F;
}

}  // namespace

Zt410Packet zt410_packet(Zt410Model model, array<double, 2>* magnet, const std::array<array<double, 2>*, 3>& rows,
                         double Lv, double fv, double Lm, double fm, double ku, const std::array<double, 3>& scale,
                         double power, double P2, const BearingGeometry& geometry, std::uint32_t config,
                         const VibrationSettings& settings) {
    return Zt410Packet{.model = model,
                       .magnet = magnet,
                       .rows = {rows[0], rows[1], rows[2]},
                       .Lv = Lv,
                       .fv = fv,
                       .Lm = Lm,
                       .fm = fm,
                       .ku = ku,
                       .scale = {scale[0], scale[1], scale[2]},
                       .power = power,
                       .P2 = P2,
                       .geometry = geometry,
                       .config = config,
                       .settings = settings,
                       .mains = numeric::mains_of(settings.supply_hz),
                       .zoom = numeric::TransformContext::of_zoom_method(settings.zoom_method)};
}

void evaluate_zt410(const Zt410Packet& p, const Zt410Outputs& out) {
    zero_nan_samples(*p.magnet);
    for (array<double, 2>* row : p.rows) zero_nan_samples(*row);

    Zt410Results r;
    set_nan(r.bearing);
    for (RotorLines& lines : r.lines) set_nan(lines);
    if (!axes_usable(p)) {
        nan_table(p.model == Zt410Model::lis344 ? nc::velocity_unit_cp1251 : nc::velocity_unit_ascii, r.table);
    } else {
        // The motor estimate on the magnet channel runs as a task of the
        // packet's team beside the axes' statistics, which stay on this thread
        // (the work memory of their long padded transforms stays with the
        // thread that ran them).
        const bool evaluated = (p.config & kStatisticsOnly) == 0 && magnet_usable(p);
        AxisSignals axes[3];
        array<double, 2> m;
        bool estimated = false;
#pragma omp parallel
#pragma omp masked
        {
            if (evaluated) {
#pragma omp task
                {
                    array<double, 2> magnet = *p.magnet;
                    nc::dell_null_data(magnet, p.Lm, m);
                    estimated = motor_estimate(p, m, r);
                }
            }
            axis_statistics(p, axes, r);
#pragma omp taskwait
        }
        if (estimated) evaluate(p, m, axes, r);
    }
    status(p.model, r, out.fault, out.bits);
    write(r, out);
}

}  // namespace vibro_common
