#include "adapters/axis_module_runner.h"

#include <array>
#include <tuple>

#include "adapters/table_readers.h"
#include "adapters/zt410_frame.h"
#include "log/PrintLog.h"
#include "modules/vibro_common/level_gate.h"

namespace adapters {

namespace {

// The value suffix of axis k of a module of A axes: none for one axis.
template <int A>
std::string axis_letter(int k) {
    return A == 1 ? "" : std::string(1, "XYZ"[k]);
}

}  // namespace

template <int A>
bool run_axis_module(const AxisModuleType& type, const AxisModuleInput<A>& input, const DataParsing& packet,
                     const ControlPointView& view, const VibrationSettings& settings, PrintLog& log, AdapterRun& run) {
    calc_result result = new_result(packet, view, status_base(packet.type_mod, packet.packet.kind));
    const auto limits = vibration_limits(view.visualizations, type.limits_name, result);
    std::array<const numeric::coder::array<double, 2>*, A> rows{};
    std::array<double, A> scale{};
    for (int k = 0; k < A; ++k) {
        rows[static_cast<std::size_t>(k)] = &input.waves.axes[static_cast<std::size_t>(k)];
        scale[static_cast<std::size_t>(k)] = input.scale[k];
    }
    const vibro_common::AxisPacket<A> call = vibro_common::axis_packet<A>(
        rows, input.waves.n, input.fd, view.motor.p2, bearing_geometry(view.bearing), type.sensor, scale, limits.data(),
        option_word(packet.module.config, view.bearing.type_bearing), settings);

    numeric::coder::d_table_axes<A> table;
    vibro_common::BearingResult bearing;
    vibro_common::RotorLines lines[A];
    double imbalance[A] = {};
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    vibro_common::AxisOutputs<A> outputs{&table, &bearing,    &run.out.frm, {}, {}, run.out.module_defect_words.data(),
                                         &fault, &status_bits};
    for (int k = 0; k < A; ++k) {
        outputs.lines[k] = &lines[k];
        outputs.imbalance[k] = &imbalance[k];
    }
    const bool done = guarded_module_call(
        log, type.entry, packet.packet_id, [&] { vibro_common::evaluate_axes(call, outputs); },
        [&] {
            write_table_names(table, A > 1, run.result_values);
            share_result_values(run);
            if (statistics_only(packet.module.config)) return;
            for (int k = 0; k < A; ++k) write_axis_lines(run, axis_letter<A>(k), lines[k], imbalance[k]);
            if (type.defects == ModuleDefects::before_bearing)
                copy_defects(run.out.module_defect_words, run.out.defects);
            write_rotor_and_bearing(settings, run, bearing, view.bearing.type_bearing);
        });
    if (!done) return false;
    log_level_gate(log, status_bits, table, settings.level_gate, vibro_common::kAxisLevelGate);
    log_rotor_unknown(log, status_bits);
    if (type.defects == ModuleDefects::after_call) copy_defects(run.out.module_defect_words, run.out.defects);
    if (!type.velocity_fault_names.empty()) fault = kw870_fault(run, type.velocity_fault_names, fault);
    append_module_result(run, std::move(result), fault, status_bits);
    return true;
}

template bool run_axis_module<1>(const AxisModuleType&, const AxisModuleInput<1>&, const DataParsing&,
                                 const ControlPointView&, const VibrationSettings&, PrintLog&, AdapterRun&);
template bool run_axis_module<2>(const AxisModuleType&, const AxisModuleInput<2>&, const DataParsing&,
                                 const ControlPointView&, const VibrationSettings&, PrintLog&, AdapterRun&);
template bool run_axis_module<3>(const AxisModuleType&, const AxisModuleInput<3>&, const DataParsing&,
                                 const ControlPointView&, const VibrationSettings&, PrintLog&, AdapterRun&);

uint32_t kw870_fault(const AdapterRun& run, const std::vector<std::string>& names, uint32_t module_fault) {
    return velocity_above_limit(run.result_values, names) ? 1u : module_fault;
}

bool run_zt410_module(const char* entry, const Zt410Input& input, const DataParsing& packet,
                      const ControlPointView& view, const VibrationSettings& settings, PrintLog& log, AdapterRun& run) {
    const uint32_t base = status_base(packet.type_mod, packet.packet.kind);
    calc_result result = new_result(packet, view, base);
    const vibro_common::Zt410Packet call = vibro_common::zt410_packet(
        input.model, input.magnet, {input.rows[0], input.rows[1], input.rows[2]}, input.Lv, input.fv, input.Lm,
        input.fm, input.ku, {input.scale[0], input.scale[1], input.scale[2]}, static_cast<double>(view.motor.power),
        static_cast<double>(view.motor.p2), bearing_geometry(view.bearing),
        option_word(packet.module.config, view.bearing.type_bearing), settings);
    numeric::coder::d_table_3 table;
    vibro_common::BearingResult bearing;
    MotorEstimate estimate;
    vibro_common::RotorLines lines[3];
    vibro_common::XyzValues imbalance;
    uint32_t fault = 0;
    uint32_t status_bits = 0;
    const vibro_common::Zt410Outputs outputs{&table,
                                             &bearing,
                                             &estimate.FREAL,
                                             &estimate.Amp_Freal,
                                             &run.out.frm,
                                             &estimate.SAD,
                                             &estimate.SPEED,
                                             {&lines[0], &lines[1], &lines[2]},
                                             {&imbalance.X, &imbalance.Y, &imbalance.Z},
                                             estimate.side_lines_1,
                                             estimate.side_lines_2,
                                             &fault,
                                             &status_bits};
    const bool done = guarded_module_call(
        log, entry, packet.packet_id, [&] { vibro_common::evaluate_zt410(call, outputs); },
        [&] {
            write_motor_estimate(run, estimate);
            write_table_names(table, true, run.result_values);
            share_result_values(run);
            if (statistics_only(packet.module.config)) return;
            write_zt410_diagnostics(settings, run, bearing, view.bearing.type_bearing, lines, imbalance);
        });
    if (!done) return false;
    log_level_gate(log, status_bits, table, settings.level_gate, vibro_common::kZt410LevelGate);
    std::tie(result.status_calc, result.status_vector) = zt410_status(input.fallback, fault, status_bits, base);
    append_result(run, std::move(result));
    return true;
}

}  // namespace adapters
