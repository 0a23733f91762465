#include "service/version_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "adapters/module_registry.h"

TEST(VersionText, IsTheExactOneLineText) {
    const std::string expected =
        R"({ "vsk" : "130b" ,  "calc_modul_7Q_full" : "16.06.2023" ,  "vibro_zt410_2_pd": "16.03.2023",  )"
        R"("vibro_zt410_3_pd": "23.08.2024",  "vibro_zt430_2_pd": "24.11.2022",  )"
        R"("vibro_zt430_2_single_pd": "24.11.2022",  "vibro_zt430_3_pd": "24.11.2022",  )"
        R"("vibro_zt430_4_pd": "24.11.2022",  "vibro_kw870_4_pd": "24.11.2022",  )"
        R"("vibro_kw870_2_pd": "24.11.2022",  "detrend_filter_group_mon_rul": "08.08.2023",  )"
        R"("median_filter": "15.03.2022",  "v_data_d": "05.08.2021",  "coder_array": "1.0"})";
    EXPECT_EQ(version_text(kServiceVersion, module_registry()), expected);
    EXPECT_TRUE(nlohmann::json::accept(expected));
}

// A module type whose row names an entry of its own adds it after the known
// ones; an entry that several types name stands once.
TEST(VersionText, NamesTheEntryOfANewModuleTypeOnce) {
    ModuleTypes types = module_registry();
    types[77] = ModuleType{.entries = {{"vibro_new_pd", "01.02.2026"}, {"vibro_zt430_2_pd", "24.11.2022"}}};
    const std::string text = version_text(kServiceVersion, types);
    ASSERT_TRUE(nlohmann::json::accept(text));
    const std::string before = version_text(kServiceVersion, module_registry());
    const std::string known = before.substr(0, before.find("\"coder_array\""));
    EXPECT_EQ(text, known + R"("vibro_new_pd": "01.02.2026",  "coder_array": "1.0"})");
}
