// The schema and its upgrade steps compiled into the program are the files
// of db/ as they stand: steps 1 to the program's schema version, each with
// its file's name and text.
#include "storage/schema_sql.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "storage/schema_version.h"

namespace {

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(SchemaSql, TheCompiledStatementsAreTheFilesOfDb) {
    namespace fs = std::filesystem;
    EXPECT_EQ(storage::schema_sql(), file_text(SCHEMA_FILE));

    const fs::path upgrades = fs::path(SCHEMA_FILE).parent_path() / "upgrades";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(upgrades)) files += entry.path().extension() == ".sql";
    ASSERT_EQ(static_cast<int>(storage::upgrade_steps().size()), storage::kSchemaVersion);
    EXPECT_EQ(files, storage::kSchemaVersion);
    for (size_t k = 0; k < storage::upgrade_steps().size(); ++k) {
        const storage::UpgradeStep& step = storage::upgrade_steps()[k];
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.version, static_cast<int>(k) + 1);
        EXPECT_EQ(step.text, file_text(upgrades / step.name));
    }
    EXPECT_STREQ(storage::upgrade_steps()[0].name, "0001_source_owner.sql");
}
