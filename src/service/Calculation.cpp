#include "service/Calculation.h"

#include <algorithm>
#include <limits>
#include <map>

#include "func/averaging_window.h"
#include "func/saturated.h"
#include "func/settings_text.h"
#include "func/time_text.h"
#include "storage/instance_store.h"

namespace {

// An interval setting in seconds as milliseconds, saturated to 32 bits.
int32_t interval_ms(int64_t seconds) {
    constexpr int64_t limit = std::numeric_limits<int32_t>::max() / 1000 + 1;
    return saturated32(std::clamp<int64_t>(seconds, -limit, limit) * 1000);
}

}  // namespace

Calculation::Calculation(InstanceStore* db, int id) : db(db), id(id) {}

bool Calculation::initCalculation(std::string ip) {
    std::vector<int> ids;
    int smallest = 0;
    db->readCalculation(ids, smallest);
    bool registered = false;
    for (int row_id : ids) {
        if (row_id != id) continue;
        db->updateCalculation(id, ip);
        readVskSettings();
        registered = true;
    }
    if (!registered) db->writeCalculation(id, ip, 0);
    return true;
}

void Calculation::readVskSettings() {
    db->readVskCalculation(id, settings);
    std::map<std::string, std::vector<int64_t>> numbers;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> flags;
    json_parse_vsk_settings(settings, numbers, texts, flags);

    const auto first = [&numbers](const char* key) -> const int64_t* {
        const auto found = numbers.find(key);
        return found == numbers.end() || found->second.empty() ? nullptr : &found->second.front();
    };
    if (numbers.empty() && texts.empty() && flags.empty()) return;
    // The partition as a restart would read it: a key that is absent gives its default.
    const auto found_sources = numbers.find("source");
    source = found_sources != numbers.end() ? found_sources->second : std::vector<int64_t>{};
    const int64_t* divisor = first("calc_source");
    calc_source = divisor != nullptr ? *divisor : 0;
    const int64_t* rest = first("remainder");
    remainder = rest != nullptr ? saturated32(*rest) : 0;
    if (const int64_t* value = first("middle")) middle = clamp_averaging_window(*value);
    if (const auto found = flags.find("log"); found != flags.end()) log = found->second;
    if (const int64_t* value = first("analyze_module")) interval_analyze_module = interval_ms(*value);
    if (const int64_t* value = first("control_task")) interval_control_task = interval_ms(*value);
    if (const int64_t* value = first("missing_id_wait")) missing_id_wait_ms = std::max(0, interval_ms(*value));
    if (const int64_t* value = first("kafka_client_id")) kafka_client_id = saturated32(*value);
    if (const auto found = texts.find("kafka_topic"); found != texts.end()) kafka_topic = found->second;
    if (const auto found = flags.find("kafka_enable"); found != flags.end()) kafka_enable = found->second;
}

void Calculation::setVersion(std::string version) { db->writeVersion(id, version); }

void Calculation::updateCalc(int lag, int lastCalculated, std::string syncTime) {
    db->updateCalculation(id, lag, lastCalculated, syncTime);
}

void Calculation::record_progress(int32_t passed_to, int32_t highest, std::optional<int64_t> catch_up_source) {
    if (catch_up_source)
        db->record_source_progress(id, *catch_up_source, passed_to);
    else
        updateCalc(saturated32(static_cast<int64_t>(highest) - passed_to), passed_to, time_now(1, "+0:00"));
}

int32_t Calculation::read_progress() { return db->read_progress(id); }

bool Calculation::enableCalcSource(int64_t source_id) const { return share().includes(source_id); }

SourceShare Calculation::share(int64_t source_filter) const {
    if (source_filter != 0) return SourceShare::only(source_filter);
    if (calc_source == 0) return SourceShare::all();
    if (calc_source == 1) return SourceShare{false, source, 0, 0};
    if (calc_source < 2) return SourceShare{};
    return SourceShare{false, {}, calc_source, remainder};
}
