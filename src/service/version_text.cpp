#include "service/version_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Version label of the array container.
const char* const kArrayContainerVersion = "1.0";

// The order in which the text has always named the entries.
constexpr std::string_view kEntryOrder[] = {
    "calc_modul_7Q_full", "vibro_zt410_2_pd", "vibro_zt410_3_pd", "vibro_zt430_2_pd", "vibro_zt430_2_single_pd",
    "vibro_zt430_3_pd",   "vibro_zt430_4_pd", "vibro_kw870_4_pd", "vibro_kw870_2_pd", "detrend_filter_group_mon_rul",
    "median_filter",      "v_data_d",
};

// The entries that no module type calls: the stored-value jobs'.
const std::vector<ModuleEntry> kJobEntries{
    {"detrend_filter_group_mon_rul", "08.08.2023"},
    {"median_filter", "15.03.2022"},
};

bool named(const std::vector<ModuleEntry>& entries, std::string_view name) {
    return std::any_of(entries.begin(), entries.end(), [name](const ModuleEntry& e) { return e.name == name; });
}

// Every entry once: those of the known order in it, then those of module
// types it does not know, in the order of their types.
std::vector<ModuleEntry> entries_in_order(const ModuleTypes& types) {
    std::vector<ModuleEntry> entries = kJobEntries;
    for (const auto& [number, type] : types)
        for (const ModuleEntry& entry : type.entries)
            if (!named(entries, entry.name)) entries.push_back(entry);
    const auto rank = [](const ModuleEntry& e) {
        return std::find(std::begin(kEntryOrder), std::end(kEntryOrder), e.name) - std::begin(kEntryOrder);
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&rank](const ModuleEntry& a, const ModuleEntry& b) { return rank(a) < rank(b); });
    return entries;
}

}  // namespace

std::string version_text(const std::string& version, const ModuleTypes& types) {
    std::string text = "{ \"vsk\" : \"" + version + "\" ,  ";
    bool first = true;
    for (const ModuleEntry& entry : entries_in_order(types)) {
        // The first entry is spaced as the text has always spaced it.
        const std::string name = "\"" + std::string(entry.name) + "\"";
        const std::string date = "\"" + std::string(entry.date) + "\"";
        text += first ? name + " : " + date + " ,  " : name + ": " + date + ",  ";
        first = false;
    }
    text += "\"coder_array\": \"" + std::string(kArrayContainerVersion) + "\"}";
    return text;
}
