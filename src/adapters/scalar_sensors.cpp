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

std::vector<std::pair<std::string, double>> series_in_time_order(const DataParsing& parsing) {
    // The keys are unpadded time texts ("... 7:4:9" sorts after "... 7:4:10"
    // as text): order by the time they name, keeping key order within a second.
    using Entry = std::pair<std::chrono::system_clock::time_point, std::pair<std::string, double>>;
    std::vector<Entry> timed;
    for (const auto& entry : parsing.raws.front().series) timed.push_back({stringToDateTime(entry.first), entry});
    std::stable_sort(timed.begin(), timed.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, double>> entries;
    for (auto& entry : timed) entries.push_back(std::move(entry.second));
    return entries;
}

// One result per entry of the first raw row's series, in time order, each
// at its entry's time and carrying only what `reading` stores of its entry.
bool compute_series(DataParsing& parsing, const std::function<void(calc_result&, uint32_t, double)>& reading) {
    if (parsing.raws.empty()) return false;
    const uint32_t base = status_base(parsing.type_mod, parsing.packet.kind);
    for (const auto& [time, value] : series_in_time_order(parsing)) {
        parsing.run_values.clear();
        calc_result result = new_result(parsing, base);
        result.receipt_date = time;
        result.has_raw_data = false;
        reading(result, base, value);
        append_result(parsing, std::move(result));
    }
    return true;
}

// One result of the first sample of the last row of `form` that has one, or,
// where the module sends them, of a parameter packet's rows.
bool compute_reading(DataParsing& parsing, PrintLog& log, int form, const std::string& name, bool takes_parameters) {
    calc_result result = new_result(parsing, 0);
    if (takes_parameters && is_parameter_packet(parsing.type_param)) {
        adapters::store_parameter_rows(parsing, log);
    } else {
        for (const auto& row : parsing.raws)
            if (row.param_type_id == form && !row.samples.empty())
                set_value(parsing, name, static_cast<float>(row.samples.front()));
    }
    result.has_raw_data = false;
    append_result(parsing, std::move(result));
    return true;
}

}  // namespace

bool computeModule2(DataParsing& parsing, PrintLog&) {
    return compute_series(parsing, [&](calc_result&, uint32_t, double count) {
        set_value(parsing, "PRESSURE", static_cast<float>(v_data_d_ns::v_data_d(count)));
    });
}

bool computeModule8(DataParsing& parsing, PrintLog&) {
    const uint32_t base = status_base(parsing.type_mod, parsing.packet.kind);
    calc_result result = new_result(parsing, base);
    for (const auto& row : parsing.raws) {
        if (row.param_type_id != adapters::kTemperatureForm) continue;
        const std::size_t used = std::min<std::size_t>(row.samples.size(), kSensorsOfModule8);
        for (std::size_t j = 0; j < used; ++j) {
            const std::string name = "SENSOR_T" + std::to_string(j + 1);
            const double reading = row.samples[j];
            for (const auto& v : parsing.visualizations) {
                if (!shows(v, name, result)) continue;
                if (reading < kLowestTemperature)
                    temperature_fault(parsing, result, name, base, false);
                else
                    set_value(parsing, name, static_cast<float>(reading));
            }
        }
    }
    result.has_raw_data = false;
    append_result(parsing, std::move(result));
    return true;
}

bool computeModule11(DataParsing& parsing, PrintLog&) {
    return compute_series(parsing, [&](calc_result& result, uint32_t base, double reading) {
        const auto shown = std::find_if(parsing.visualizations.begin(), parsing.visualizations.end(),
                                        [&](const visualization& v) { return shows(v, "TEMPERATURE", result); });
        if (shown == parsing.visualizations.end()) return;
        // Reprocessing raises no notifications.
        if (shown->rul_active && !parsing.history) request_forecast_check(parsing, *shown);
        if (reading < kLowestTemperature)
            temperature_fault(parsing, result, "TEMPERATURE", base, false);
        else
            set_value(parsing, "TEMPERATURE", static_cast<float>(reading));
    });
}

bool computeModule103(DataParsing& parsing, PrintLog& log) {
    calc_result result = new_result(parsing, 0);
    if (is_parameter_packet(parsing.type_param)) {
        adapters::store_parameter_rows(parsing, log);
    } else {
        const auto row = std::find_if(parsing.raws.begin(), parsing.raws.end(), [](const raw& r) {
            return r.param_type_id == adapters::kTemperatureForm && !r.samples.empty();
        });
        if (row != parsing.raws.end()) {
            const double reading = row->samples.front();
            if (reading > kHighestTemperature)
                temperature_fault(parsing, result, "TEMPERATURE", 0, true);
            else
                set_value(parsing, "TEMPERATURE", static_cast<float>(reading));
        }
    }
    result.has_raw_data = false;
    append_result(parsing, std::move(result));
    return true;
}

bool computeModule104(DataParsing& parsing, PrintLog& log) {
    return compute_reading(parsing, log, adapters::kHumidityForm, "HUMIDITY", true);
}

bool computeModule105(DataParsing& parsing, PrintLog& log) {
    return compute_reading(parsing, log, adapters::kPressureForm, "PRESSURE", true);
}

bool computeModule106(DataParsing& parsing, PrintLog& log) {
    return compute_reading(parsing, log, adapters::kValveForm, "VALVE_STATUS", false);
}
