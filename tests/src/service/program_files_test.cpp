// Where the program finds its schema file and upgrade steps: the source
// tree's for a program built there, else those its package or install put
// under its prefix (the file that the refusal of a database without the
// service's tables names).
#include "service/program_files.h"

#include <fstream>

#include <gtest/gtest.h>

#include "service/upgrade_command.h"
#include "storage/schema_version.h"
#include "support/temp_files.h"

TEST(ProgramFiles, TheSourceTreesWhenBuiltThereElseThePrefixShare) {
    namespace fs = std::filesystem;
    const fs::path tree = make_temp_directory("program_files");
    fs::create_directories(tree / "with" / "db" / "upgrades");
    std::ofstream(tree / "with" / "db" / "schema.sql") << "-- schema\n";
    const struct {
        fs::path executable;
        fs::path schema;
        fs::path upgrades;
    } cases[] = {
        {"/usr/bin/calc-service", "/usr/share/calc-service/schema.sql", "/usr/share/calc-service/upgrades"},
        {"/opt/calc/bin/calc-service", "/opt/calc/share/calc-service/schema.sql",
         "/opt/calc/share/calc-service/upgrades"},
        {tree / "with" / "build" / "calc-service", tree / "with" / "db" / "schema.sql",
         tree / "with" / "db" / "upgrades"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(schema_file_path(c.executable), c.schema) << c.executable;
        EXPECT_EQ(upgrades_path(c.executable), c.upgrades) << c.executable;
    }
    fs::remove_all(tree);
}

// The steps of db/upgrades/ are the program's: 1 to its schema version,
// each once; a folder with a gap or a step of another number is refused.
TEST(ProgramFiles, TheUpgradeStepsAreOneToTheProgramsVersion) {
    namespace fs = std::filesystem;
    const std::vector<storage::UpgradeStep> steps =
        read_upgrade_steps(fs::path(SCHEMA_FILE).parent_path() / "upgrades");
    ASSERT_EQ(static_cast<int>(steps.size()), storage::kSchemaVersion);
    for (size_t k = 0; k < steps.size(); ++k) EXPECT_EQ(steps[k].version, static_cast<int>(k) + 1);
    EXPECT_EQ(steps[0].name, "0001_source_owner.sql");

    const fs::path folder = make_temp_directory("upgrade_steps");
    const auto step_file = [&](int number) {
        std::string name = std::to_string(number);
        return folder / (std::string(4 - name.size(), '0') + name + "_step.sql");
    };
    std::ofstream(folder / "README") << "not a step\n";
    for (int number = 2; number <= storage::kSchemaVersion + 1; ++number) std::ofstream(step_file(number)) << ";\n";
    EXPECT_THROW(read_upgrade_steps(folder), std::runtime_error);  // no step 1
    std::ofstream(step_file(1)) << ";\n";
    EXPECT_THROW(read_upgrade_steps(folder), std::runtime_error);  // a step this program does not know
    fs::remove(step_file(storage::kSchemaVersion + 1));
    EXPECT_EQ(static_cast<int>(read_upgrade_steps(folder).size()), storage::kSchemaVersion);
    fs::remove_all(folder);
}
