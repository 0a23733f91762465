// Which login file a program reads: the source tree's when it lies in the
// build folder it was built in, wherever that is; the configuration
// directory of its prefix otherwise, never a folder that merely lies near
// the program.
#include "service/login_file.h"

#include <gtest/gtest.h>

TEST(LoginFile, TheSourceTreesFromItsBuildFolderElseThePrefixConfiguration) {
    namespace fs = std::filesystem;
    const fs::path source_file = "/src/calc/config/calc-service.conf";
    const struct {
        fs::path executable;
        fs::path build_folder;
        fs::path login_file;
        bool installed;
    } cases[] = {
        {"/src/calc/build/calc-service", "/src/calc/build", source_file, false},
        // A build folder outside the source tree.
        {"/tmp/nc-out/calc-service", "/tmp/nc-out", source_file, false},
        {"/tmp/nc-out/calc-service", "/tmp/nc-out/", source_file, false},
        // A copy beside the build folder is no longer in it; /tmp/config
        // is nothing to it.
        {"/tmp/nc-out-2/calc-service", "/tmp/nc-out", "/tmp/etc/calc-service/calc-service.conf", true},
        {"/tmp/x/calc-service", "/src/calc/build", "/tmp/etc/calc-service/calc-service.conf", true},
        {"/usr/bin/calc-service", "/src/calc/build", "/etc/calc-service/calc-service.conf", true},
        {"/usr/local/bin/calc-service", "/src/calc/build", "/usr/local/etc/calc-service/calc-service.conf", true},
        {"/opt/calc/bin/calc-service", "/src/calc/build", "/opt/calc/etc/calc-service/calc-service.conf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable.string() + " built in " + c.build_folder.string());
        const storage::LoginFile file = login_file(c.executable, c.build_folder, source_file);
        EXPECT_EQ(file.path, c.login_file.string());
        EXPECT_EQ(file.installed, c.installed);
    }
}
