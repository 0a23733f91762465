#include "trend/degradation_job.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "log/PrintLog.h"
#include "modules/detrend_filter_group_mon_rul/degradation_forecast.h"
#include "modules/detrend_filter_group_mon_rul/detrend_filter_group_mon_rul.h"
#include "modules/detrend_filter_group_mon_rul/life_forecast.h"
#include "modules/detrend_filter_group_mon_rul/regime.h"
#include "storage/result_store.h"
#include "trend/rul_notifications.h"
#include "trend/rul_records.h"
#include "trend/trend_inputs.h"

namespace {

namespace module = detrend_filter_group_mon_rul_ns;

constexpr double kSecondsPerDay = 86400.0;

// The samples a forecast judges, oldest first.
struct Samples {
    coder::array<double, 1> values;
    coder::array<double, 1> t;  // seconds since the first of them
    double age = 0.0;           // seconds in service at the first of them
    std::string newest_date;
};

// The positions (oldest first) of the history's samples of the current
// regime: every sample where the speed is given, else the trend module's
// choice by rotor frequency, a packet without a positive one in no regime.
std::vector<std::size_t> regime_samples(const StoredValues& history, bool speed_given) {
    const std::size_t n = history.values.size();
    std::vector<std::size_t> kept;
    if (speed_given) {
        for (std::size_t k = 0; k < n; ++k) kept.push_back(n - 1 - k);
        return kept;
    }
    if (n < 3) return kept;
    coder::array<double, 1> values;
    coder::array<double, 1> frm;
    values.set_size(static_cast<int32_t>(n));
    frm.set_size(static_cast<int32_t>(n));
    for (std::size_t k = 0; k < n; ++k) {
        values[static_cast<int32_t>(k)] = history.values[n - 1 - k];
        const double f = history.rotor_frequencies[n - 1 - k];
        frm[static_cast<int32_t>(k)] = f > 0.0 ? f : std::nan("");
    }
    coder::array<int32_t, 1> selected;
    double recent_key = 0.0;
    module::select_regime(values, frm, selected, &recent_key);
    for (int32_t j = 0; j < selected.size(0); ++j) kept.push_back(n - static_cast<std::size_t>(selected[j]));
    return kept;
}

Samples samples_of(const StoredValues& history, bool speed_given, double service_seconds) {
    Samples s;
    const std::vector<std::size_t> kept = regime_samples(history, speed_given);
    const auto count = static_cast<int32_t>(kept.size());
    s.values.set_size(count);
    s.t.set_size(count);
    if (count == 0) return s;
    const std::string& first = history.receipt_dates[kept.front()];
    for (int32_t j = 0; j < count; ++j) {
        const std::size_t row = kept[static_cast<std::size_t>(j)];
        s.values[j] = history.values[row];
        s.t[j] = static_cast<double>(seconds_between(first, history.receipt_dates[row]));
    }
    s.age = service_seconds + static_cast<double>(seconds_between(history.receipt_dates.back(), first));
    s.newest_date = history.receipt_dates[kept.back()];
    return s;
}

const visualization* shown_as(const std::vector<visualization>& visualizations, int32_t id) {
    const auto found =
        std::find_if(visualizations.begin(), visualizations.end(), [id](const visualization& v) { return v.id == id; });
    return found == visualizations.end() ? nullptr : &*found;
}

// What a forecast judged: the stored records of one that stands, with its
// remaining time and the part of the method that made it.
struct Judgement {
    bool stands = false;
    double remaining = 0.0;
    std::string records;
    const char* basis = "";
};

// The degradation forecast (rul_method 2).
Judgement degradation_judgement(const Samples& samples, double alarm, double horizon,
                                const ForecastSettings& settings) {
    const module::RemainingLife life = module::degradation_forecast(
        samples.values, samples.t, alarm, horizon, settings.typical_days * kSecondsPerDay, samples.age);
    if (life.basis == module::ForecastBasis::none) return {};
    if (life.basis == module::ForecastBasis::degradation)
        return {true, life.remaining,
                rul_bytes({life.early, life.remaining, life.late}, {life.at_early, life.at_remaining, life.at_late}),
                "degradation"};
    return {true, life.remaining, rul_bytes({life.remaining}, {life.at_remaining}), "typical life"};
}

const char* part_text(module::LifePart part) {
    switch (part) {
        case module::LifePart::prior: return "prior";
        case module::LifePart::blend: return "blend";
        case module::LifePart::fit: return "fit";
        case module::LifePart::none: break;
    }
    return "";
}

// The life forecast (rul_method 3).
Judgement life_judgement(const Samples& samples, double alarm, double horizon, const ForecastSettings& settings) {
    module::LifeSettings life_settings;
    life_settings.typical_life = settings.typical_days * kSecondsPerDay;
    life_settings.age = samples.age;
    if (settings.life_shape > 0.0) life_settings.shape = settings.life_shape;
    if (settings.life_quantile > 0.0) life_settings.quantile = settings.life_quantile;
    const module::LifeForecast life = module::life_forecast(samples.values, samples.t, alarm, horizon, life_settings);
    if (life.part == module::LifePart::none) return {};
    return {true, life.remaining,
            rul_bytes({life.early, life.remaining, life.late}, {life.at_early, life.at_remaining, life.at_late}),
            part_text(life.part)};
}

}  // namespace

void forecast_degradation(const DataParsing& packet, const ForecastSettings& settings, ResultStore& results,
                          NotificationStore& notices, PrintLog& log, const DegradationInputs& inputs,
                          const std::vector<visualization>& visualizations) {
    const std::optional<std::string> since = trend_start_date(inputs.trend_start, log);
    const double horizon = horizon_seconds(inputs.horizon_days, log);
    for (const ForecastValue& value : inputs.values) {
        const StoredValues history = results.read_value_history(
            value.visualization_id, inputs.frm_visualization_id, packet.packet_id, since, inputs.status_calc,
            module::kBaselineSamples, module::kMaxSamples - module::kBaselineSamples);
        const Samples samples = samples_of(history, settings.speed_given, settings.service_days * kSecondsPerDay);
        const visualization* shown = shown_as(visualizations, value.visualization_id);
        const double alarm = shown != nullptr ? static_cast<double>(shown->orange) : std::nan("");
        const Judgement judged = settings.method == 3.0 ? life_judgement(samples, alarm, horizon, settings)
                                                        : degradation_judgement(samples, alarm, horizon, settings);

        const std::string head = "rul: " + value.name + " : v id: " + std::to_string(value.visualization_id) + " : ";
        if (!judged.stands) {
            results.withdraw_forecast(value.visualization_id);
            log.print(head + "no forecast\n");
            continue;
        }
        results.writeRulVisualization(value.visualization_id, judged.records);
        const int32_t days = days_ahead(judged.remaining);
        log.print(head + std::to_string(days) + " (" + judged.basis + ")\n");
        if (days < 1 || shown == nullptr) continue;
        Notice raised = inputs.of_packet;
        raised.time = samples.newest_date;
        raised.additional_info = axis_message(value.name, days);
        raised.diagnostic_mode = true;
        raised.visualization_id = value.visualization_id;
        raise_rul_notifications(notices, shown->message_settings, raised);
    }
}
