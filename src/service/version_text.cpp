#include "service/version_text.h"

#include <utility>
#include <vector>

namespace {

// Version label of the array container.
const char* const kArrayContainerVersion = "1.0";

}  // namespace

std::string version_text(const std::string& version) {
    const std::vector<std::pair<std::string, std::string>> module_dates{
        {"vibro_zt410_2_pd", "16.03.2023"},
        {"vibro_zt410_3_pd", "23.08.2024"},
        {"vibro_zt430_2_pd", "24.11.2022"},
        {"vibro_zt430_2_single_pd", "24.11.2022"},
        {"vibro_zt430_3_pd", "24.11.2022"},
        {"vibro_zt430_4_pd", "24.11.2022"},
        {"vibro_kw870_4_pd", "24.11.2022"},
        {"vibro_kw870_2_pd", "24.11.2022"},
        {"detrend_filter_group_mon_rul", "08.08.2023"},
        {"median_filter", "15.03.2022"},
        {"v_data_d", "05.08.2021"},
    };
    std::string text = "{ \"vsk\" : \"" + version + "\" ,  \"calc_modul_7Q_full\" : \"16.06.2023\" ,  ";
    for (const auto& [module, date] : module_dates) text += "\"" + module + "\": \"" + date + "\",  ";
    text += "\"coder_array\": \"" + std::string(kArrayContainerVersion) + "\"}";
    return text;
}
