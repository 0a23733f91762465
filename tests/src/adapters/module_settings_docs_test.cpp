// docs/diagnosing.md shows the table of module settings as the code holds
// it: a setting the docs miss, or one they name that the reader does not
// know, fails here.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/module_settings.h"
#include "src/adapters/settings_docs.h"

namespace {

std::string file_text(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ModuleSettingsDocs, TheDocsShowTheTableOfTheCode) {
    const std::vector<settings_docs::Cells> docs = settings_docs::docs_rows(file_text(DIAGNOSING_DOC));
    const std::vector<settings_docs::Cells> code = settings_docs::cells_of(adapters::module_settings_table());
    EXPECT_EQ(settings_docs::docs_problems(docs, code), std::vector<std::string>{});
}

// The checker on a small page: what it must refuse and what it must leave
// alone.
TEST(ModuleSettingsDocs, TheCheckerRefusesWhatTheCodeAndTheDocsDoNotShare) {
    const std::vector<settings_docs::Cells> code = {{"`a_hz`", "Hz", "0", "is not 1", "none", "a"},
                                                    {"`b`", "—", "50", "—", "—", "b"}};
    const std::string head =
        "# Page\n\n## Module settings\n\nText.\n\n| setting | unit | default | refused if it | then "
        "| meaning |\n|---|---|---|---|---|---|\n";
    const std::string a = "| `a_hz` | Hz | 0 | is not 1 | none | a |\n";
    const std::string b = "| `b` | — | 50 | — | — | b |\n";
    struct Case {
        const char* what;
        std::string page;
        std::vector<std::string> problems;
    } cases[] = {
        {"both", head + a + b + "\n## Next\n\n| x | y |\n|---|---|\n| `c` | d |\n", {}},
        {"another order", head + b + a, {}},
        {"one missing", head + a, {"`b`: missing from the docs"}},
        {"one unknown", head + a + b + "| `c` | — | 0 | — | — | c |\n", {"`c`: not a setting the reader knows"}},
        {"named twice", head + a + b + b, {"`b`: named twice in the docs"}},
        {"another unit",
         head + "| `a_hz` | mm/s | 0 | is not 1 | none | a |\n" + b,
         {"`a_hz`: the docs differ from the code, which reads | `a_hz` | Hz | 0 | is not 1 | none | a"}},
        {"no table",
         "# Page\n\n## Module settings\n\nText.\n\n## Next\n\n" + a + b,
         {"`a_hz`: missing from the docs", "`b`: missing from the docs"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings_docs::docs_problems(settings_docs::docs_rows(c.page), code), c.problems) << c.what;
    }
}

}  // namespace
