#include "service/password_argument.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "service/command_line.h"
#include "support/service_process.h"
#include "support/temp_files.h"
#include "support/wait_until.h"

using namespace std::chrono_literals;

namespace {

// The argument words after the hiding, and whether it found a password.
struct Hidden {
    std::vector<std::string> words;
    bool found;
};

Hidden hide(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    const bool found = hide_password_argument(static_cast<int>(argv.size()), argv.data());
    for (std::string& word : words) word.resize(std::char_traits<char>::length(word.c_str()));
    return {words, found};
}

}  // namespace

TEST(PasswordArgument, EveryValueOfPassIsMaskedInPlaceAndNothingElse) {
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::vector<std::string> hidden;
        bool found;
    };
    const Case cases[] = {
        {"one password", {"calc", "-name", "x", "-pass", "SECRET123"}, {"calc", "-name", "x", "-pass", "*********"}, true},
        {"two, the later wins", {"calc", "-pass", "a1", "-pass", "b22"}, {"calc", "-pass", "**", "-pass", "***"}, true},
        {"a password that reads -pass", {"calc", "-pass", "-pass", "xy"}, {"calc", "-pass", "*****", "**"}, true},
        {"-pass last, without a value", {"calc", "-user", "u", "-pass"}, {"calc", "-user", "u", "-pass"}, false},
        {"no -pass", {"calc", "-user", "-pass-word"}, {"calc", "-user", "-pass-word"}, false},
        {"the program's own name", {"-pass", "-s", "5"}, {"-pass", "-s", "5"}, false},
    };
    for (const Case& c : cases) {
        const Hidden h = hide(c.words);
        EXPECT_EQ(h.words, c.hidden) << c.what;
        EXPECT_EQ(h.found, c.found) << c.what;
    }
}

TEST(PasswordArgument, TheCommandLineIsReadBeforeTheValueIsHidden) {
    std::vector<std::string> words = {"calc", "-pass", "SECRET123"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    const CommandLine options = read_command_line(3, argv.data());
    hide_password_argument(3, argv.data());
    EXPECT_EQ(options.password, "SECRET123");
    EXPECT_EQ(options.start_words.find("SECRET123"), std::string::npos);
}

// A server that is down keeps the service trying to connect for as long as
// it runs: meanwhile no other user may read the password it was given.
TEST(PasswordArgument, ProcessArgumentsHoldNoPasswordWhileTheServiceTriesToConnect) {
    const std::string secret = "SECRET-pw-42";
    const std::filesystem::path no_server = make_temp_directory("calc_no_server");
    {
        ServiceProcess service({"-host", no_server.string(), "-name", "plant", "-user", "u", "-pass", secret},
                               {"CALC_SERVICE_PAUSE_SCALE=0.01"});
        const std::string cmdline = "/proc/" + std::to_string(service.pid()) + "/cmdline";
        // The arguments are the service's own once it has executed; then the
        // password goes before anything waits.
        ASSERT_TRUE(wait_until(120s, [&] {
            const std::string words = read_file(cmdline);
            return words.find("calc-service") != std::string::npos && words.find(secret) == std::string::npos;
        })) << read_file(cmdline);
        EXPECT_NE(read_file(cmdline).find(std::string("-pass") + '\0' + std::string(secret.size(), '*')),
                  std::string::npos);

        ASSERT_TRUE(service.printed("reconnect pause", 300s)) << service.output();
        EXPECT_FALSE(service.wait(0ms).has_value()) << service.output();
        EXPECT_NE(service.output().find(kPasswordArgumentWarning), std::string::npos) << service.output();
        EXPECT_EQ(service.output().find(secret), std::string::npos) << service.output();
        EXPECT_EQ(service.errors().find(secret), std::string::npos) << service.errors();
        for (const std::string& name : service.files())
            EXPECT_EQ(service.file(name).find(secret), std::string::npos) << name;
    }
    std::filesystem::remove_all(no_server);
}
