// Adapters of the sensor modules that deliver plain readings: pressure
// (module types 2 and 105), temperature (8, 11, 103), humidity (104) and
// valve position (106). They call no diagnostic module.
#include <algorithm>
#include <chrono>

#include "adapters/adapter_frame.h"
#include "func/time_text.h"
#include "pipeline/DataParsing.h"
#include "PrintLog.h"
#include "modules/v_data_d/v_data_d.h"

namespace {

constexpr double kLowestTemperature = -200.0;   // below: no sensor (kNoSensor) or a broken one
constexpr double kHighestTemperature = 300.0;   // module type 103: above is a fault
constexpr int kSensorsOfModule8 = 4;

}  // namespace

std::vector<std::pair<std::string, double>> DataParsing::seriesInTimeOrder() const {
    // The keys are unpadded time texts ("... 7:4:9" sorts after "... 7:4:10"
    // as text): order by the time they name, keeping key order within a second.
    using Entry = std::pair<std::chrono::system_clock::time_point, std::pair<std::string, double>>;
    std::vector<Entry> timed;
    for (const auto& entry : raws.front().series) timed.push_back({stringToDateTime(entry.first), entry});
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, double>> entries;
    for (auto& entry : timed) entries.push_back(std::move(entry.second));
    return entries;
}

// One result per entry of the first raw row's series, in time order, each
// at its entry's time and carrying only what `reading` stores of its entry.
bool DataParsing::computeSeries(const std::function<void(calc_result&, uint32_t, double)>& reading) {
    if (raws.empty()) return false;
    const uint32_t base = status_base(type_mod, packet.kind);
    for (const auto& [time, value] : seriesInTimeOrder()) {
        run_values.clear();
        calc_result result = newResult(base);
        result.receipt_date = time;
        result.has_raw_data = false;
        reading(result, base, value);
        appendResult(std::move(result));
    }
    return true;
}

bool DataParsing::computeModule2() {
    return computeSeries([this](calc_result&, uint32_t, double count) {
        setValue("PRESSURE", static_cast<float>(v_data_d_ns::v_data_d(count)));
    });
}

bool DataParsing::computeModule8() {
    const uint32_t base = status_base(type_mod, packet.kind);
    calc_result result = newResult(base);
    for (const auto& row : raws) {
        if (row.param_type_id != adapters::kTemperatureForm) continue;
        const std::size_t used = std::min<std::size_t>(row.samples.size(), kSensorsOfModule8);
        for (std::size_t j = 0; j < used; ++j) {
            const std::string name = "SENSOR_T" + std::to_string(j + 1);
            const double reading = row.samples[j];
            for (const auto& v : visualizations) {
                if (!shows(v, name, result)) continue;
                if (reading < kLowestTemperature)
                    temperatureFault(result, name, base, false);
                else
                    setValue(name, static_cast<float>(reading));
            }
        }
    }
    result.has_raw_data = false;
    appendResult(std::move(result));
    return true;
}

bool DataParsing::computeModule11() {
    return computeSeries([this](calc_result& result, uint32_t base, double reading) {
        const auto shown = std::find_if(visualizations.begin(), visualizations.end(),
                                        [&](const visualization& v) { return shows(v, "TEMPERATURE", result); });
        if (shown == visualizations.end()) return;
        // Reprocessing raises no notifications.
        if (shown->rul_active && !history) analyzeRul(*shown);
        if (reading < kLowestTemperature)
            temperatureFault(result, "TEMPERATURE", base, false);
        else
            setValue("TEMPERATURE", static_cast<float>(reading));
    });
}

// Each row of a parameter packet that carries a named value gives it; the
// battery level is a percentage. `rename` names the other values.
void DataParsing::storeParameterRows(const std::function<std::string(const std::string&)>& rename) {
    for (const auto& row : raws) {
        if (row.data.empty() || row.samples.empty()) continue;
        double value = row.samples.front();
        const bool battery = row.data == "U_BATTERY";
        if (battery) value = value < 0.0 ? 0.0 : value > 100.0 ? 100.0 : value;
        setValue(battery || !rename ? row.data : rename(row.data), static_cast<float>(value));
    }
    logger->print("parameters from fu_raw\n");
}

bool DataParsing::computeModule103() {
    calc_result result = newResult(0);
    if (is_parameter_packet(type_param)) {
        storeParameterRows();
    } else {
        const auto row = std::find_if(raws.begin(), raws.end(), [](const raw& r) {
            return r.param_type_id == adapters::kTemperatureForm && !r.samples.empty();
        });
        if (row != raws.end()) {
            const double reading = row->samples.front();
            if (reading > kHighestTemperature)
                temperatureFault(result, "TEMPERATURE", 0, true);
            else
                setValue("TEMPERATURE", static_cast<float>(reading));
        }
    }
    result.has_raw_data = false;
    appendResult(std::move(result));
    return true;
}

// One result of the first sample of the last row of `form` that has one, or,
// where the module sends them, of a parameter packet's rows.
bool DataParsing::computeReading(int form, const std::string& name, bool takes_parameters) {
    calc_result result = newResult(0);
    if (takes_parameters && is_parameter_packet(type_param)) {
        storeParameterRows();
    } else {
        for (const auto& row : raws)
            if (row.param_type_id == form && !row.samples.empty())
                setValue(name, static_cast<float>(row.samples.front()));
    }
    result.has_raw_data = false;
    appendResult(std::move(result));
    return true;
}

bool DataParsing::computeModule104() { return computeReading(adapters::kHumidityForm, "HUMIDITY", true); }

bool DataParsing::computeModule105() { return computeReading(adapters::kPressureForm, "PRESSURE", true); }

bool DataParsing::computeModule106() { return computeReading(adapters::kValveForm, "VALVE_STATUS", false); }
