// Where the program looks for its login file: the development layout when
// it has one, else the configuration directory of its prefix.
#include "service/login_file.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_files.h"

TEST(LoginFile, DevelopmentLayoutFirstThenThePrefixConfiguration) {
    namespace fs = std::filesystem;
    const fs::path tree = make_temp_directory("login_file");
    fs::create_directories(tree / "with" / "config");
    std::ofstream(tree / "with" / "config" / "calc-service.conf") << "user = x\n";
    const struct {
        fs::path executable;
        fs::path login_file;
    } cases[] = {
        {"/usr/bin/calc-service", "/etc/calc-service/calc-service.conf"},
        {"/usr/local/bin/calc-service", "/usr/local/etc/calc-service/calc-service.conf"},
        {"/opt/calc/bin/calc-service", "/opt/calc/etc/calc-service/calc-service.conf"},
        {tree / "with" / "build" / "calc-service", tree / "with" / "config" / "calc-service.conf"},
        {tree / "without" / "build" / "calc-service", tree / "without" / "etc" / "calc-service" / "calc-service.conf"},
    };
    for (const auto& c : cases) EXPECT_EQ(login_file_path(c.executable), c.login_file.string()) << c.executable;
    fs::remove_all(tree);
}
