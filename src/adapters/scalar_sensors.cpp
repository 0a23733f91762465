// Adapters of the sensor modules that deliver plain readings: pressure
// (module types 2 and 105), temperature (8, 11, 103), humidity (104) and
// valve position (106). They call no diagnostic module.
#include <algorithm>
#include <chrono>

#include "adapters/adapter_frame.h"
#include "func/time_text.h"
#include "log/PrintLog.h"
#include "modules/v_data_d/v_data_d.h"
#include "types/DataParsing.h"

namespace {

constexpr double kLowestTemperature = -200.0;  // below: no sensor (kNoSensor) or a broken one
constexpr double kHighestTemperature = 300.0;  // module type 103: above is a fault
constexpr int kSensorsOfModule8 = 4;

std::vector<std::pair<std::string, double>> series_in_time_order(const DataParsing& packet) {
    // The keys are unpadded time texts ("... 7:4:9" sorts after "... 7:4:10"
    // as text): order by the time they name, keeping key order within a second.
    using Entry = std::pair<std::chrono::system_clock::time_point, std::pair<std::string, double>>;
    std::vector<Entry> timed;
    for (const auto& entry : packet.raws.front().series) timed.push_back({stringToDateTime(entry.first), entry});
    std::stable_sort(timed.begin(), timed.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, double>> entries;
    for (auto& entry : timed) entries.push_back(std::move(entry.second));
    return entries;
}

// One result per entry of the first raw row's series, in time order, each
// at its entry's time and carrying only what `reading` stores of its entry.
bool compute_series(const DataParsing& packet, const ControlPointView& view, AdapterRun& run,
                    const std::function<void(calc_result&, uint32_t, double)>& reading) {
    if (packet.raws.empty()) return false;
    const uint32_t base = status_base(packet.type_mod, packet.packet.kind);
    for (const auto& [time, value] : series_in_time_order(packet)) {
        run.result_values.clear();
        calc_result result = new_result(packet, view, base);
        result.receipt_date = time;
        result.has_raw_data = false;
        reading(result, base, value);
        append_result(run, std::move(result));
    }
    return true;
}

// One result of the first sample of the last row of `form` that has one, or,
// where the module sends them, of a parameter packet's rows.
bool compute_reading(const DataParsing& packet, const ControlPointView& view, AdapterRun& run, PrintLog& log, int form,
                     const std::string& name, bool takes_parameters) {
    calc_result result = new_result(packet, view, 0);
    if (takes_parameters && is_parameter_packet(packet.type_param)) {
        adapters::store_parameter_rows(packet, run, log);
    } else {
        for (const auto& row : packet.raws)
            if (row.param_type_id == form && !row.samples.empty())
                set_value(run, name, static_cast<float>(row.samples.front()));
    }
    result.has_raw_data = false;
    append_result(run, std::move(result));
    return true;
}

}  // namespace

AdapterOutput computeModule2(const DataParsing& packet, const ControlPointView& view, PrintLog&) {
    AdapterRun run(packet);
    return run.finish(compute_series(packet, view, run, [&](calc_result&, uint32_t, double count) {
        set_value(run, "PRESSURE", static_cast<float>(v_data_d_ns::v_data_d(count)));
    }));
}

AdapterOutput computeModule8(const DataParsing& packet, const ControlPointView& view, PrintLog&) {
    AdapterRun run(packet);
    const uint32_t base = status_base(packet.type_mod, packet.packet.kind);
    calc_result result = new_result(packet, view, base);
    for (const auto& row : packet.raws) {
        if (row.param_type_id != adapters::kTemperatureForm) continue;
        const std::size_t used = std::min<std::size_t>(row.samples.size(), kSensorsOfModule8);
        for (std::size_t j = 0; j < used; ++j) {
            const std::string name = "SENSOR_T" + std::to_string(j + 1);
            const double reading = row.samples[j];
            for (const auto& v : view.visualizations) {
                if (!shows(v, name, result)) continue;
                if (reading < kLowestTemperature)
                    temperature_fault(packet, run, result, name, base, false);
                else
                    set_value(run, name, static_cast<float>(reading));
            }
        }
    }
    result.has_raw_data = false;
    append_result(run, std::move(result));
    return run.finish(true);
}

AdapterOutput computeModule11(const DataParsing& packet, const ControlPointView& view, PrintLog&) {
    AdapterRun run(packet);
    return run.finish(compute_series(packet, view, run, [&](calc_result& result, uint32_t base, double reading) {
        const auto shown = std::find_if(view.visualizations.begin(), view.visualizations.end(),
                                        [&](const visualization& v) { return shows(v, "TEMPERATURE", result); });
        if (shown == view.visualizations.end()) return;
        // Reprocessing raises no notifications.
        if (shown->rul_active && !packet.history) request_forecast_check(run, *shown);
        if (reading < kLowestTemperature)
            temperature_fault(packet, run, result, "TEMPERATURE", base, false);
        else
            set_value(run, "TEMPERATURE", static_cast<float>(reading));
    }));
}

AdapterOutput computeModule103(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    calc_result result = new_result(packet, view, 0);
    if (is_parameter_packet(packet.type_param)) {
        adapters::store_parameter_rows(packet, run, log);
    } else {
        const auto row = std::find_if(packet.raws.begin(), packet.raws.end(), [](const raw& r) {
            return r.param_type_id == adapters::kTemperatureForm && !r.samples.empty();
        });
        if (row != packet.raws.end()) {
            const double reading = row->samples.front();
            if (reading > kHighestTemperature)
                temperature_fault(packet, run, result, "TEMPERATURE", 0, true);
            else
                set_value(run, "TEMPERATURE", static_cast<float>(reading));
        }
    }
    result.has_raw_data = false;
    append_result(run, std::move(result));
    return run.finish(true);
}

AdapterOutput computeModule104(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    return run.finish(compute_reading(packet, view, run, log, adapters::kHumidityForm, "HUMIDITY", true));
}

AdapterOutput computeModule105(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    return run.finish(compute_reading(packet, view, run, log, adapters::kPressureForm, "PRESSURE", true));
}

AdapterOutput computeModule106(const DataParsing& packet, const ControlPointView& view, PrintLog& log) {
    AdapterRun run(packet);
    return run.finish(compute_reading(packet, view, run, log, adapters::kValveForm, "VALVE_STATUS", false));
}
