#include "service/command_line.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

CommandLine read(std::vector<const char*> words) {
    words.insert(words.begin(), "calc-service");
    return read_command_line(static_cast<int>(words.size()), words.data());
}

}  // namespace

TEST(CommandLine, NoArgumentsGiveTheDefaults) {
    const CommandLine options = read({});
    EXPECT_EQ(options.start_id, 0);
    EXPECT_EQ(options.stop_id, 0);
    EXPECT_EQ(options.source, 0);
    EXPECT_FALSE(options.print_file);
    EXPECT_EQ(options.middle, 100);
    EXPECT_EQ(options.middle_counter, 0);
    EXPECT_EQ(options.vsk_id, 1);
    EXPECT_FALSE(options.host || options.name || options.user || options.password);
    EXPECT_FALSE(options.metrics);
    EXPECT_EQ(options.start_words, "calc-service");
}

TEST(CommandLine, IntegerOptions) {
    struct Case {
        std::vector<const char*> words;
        int32_t start_id, stop_id;
        int64_t source;
        int32_t middle, middle_counter, vsk_id;
    };
    const Case cases[] = {
        {{"-s", "0"}, 1, 0, 0, 100, 0, 1},
        {{"-s", "-5"}, 1, 0, 0, 100, 0, 1},
        {{"-s", "+42"}, 42, 0, 0, 100, 0, 1},
        {{"-stop", "0"}, 0, 0, 0, 100, 0, 1},
        {{"-stop", "-3"}, 0, 0, 0, 100, 0, 1},
        {{"-stop", "10", "-stop", "12"}, 0, 12, 0, 100, 0, 1},
        {{"-middle", "3"}, 0, 0, 0, 5, 0, 1},
        {{"-middle", "20000"}, 0, 0, 0, 10000, 0, 1},
        {{"-middle", "-1"}, 0, 0, 0, 100, 0, 1},
        {{"-middle", "0"}, 0, 0, 0, 0, 0, 1},
        {{"-middlecounter", "-2"}, 0, 0, 0, 100, -2, 1},
        {{"-id", "-1"}, 0, 0, 0, 100, 0, -1},
        {{"-id", "2147483647"}, 0, 0, 0, 100, 0, 2147483647},
        {{"-id", "-2147483648"}, 0, 0, 0, 100, 0, INT32_MIN},
        {{"-id", "007"}, 0, 0, 0, 100, 0, 7},
        // -source is 64-bit.
        {{"-source", "123456789012"}, 0, 0, 123456789012, 100, 0, 1},
        {{"-source", "-9223372036854775808"}, 0, 0, INT64_MIN, 100, 0, 1},
        // Unknown words and case differences change no option (the start
        // then ends with the usage line).
        {{"-S", "7", "-ID", "4", "extra"}, 0, 0, 0, 100, 0, 1},
    };
    for (const Case& c : cases) {
        const CommandLine options = read(c.words);
        SCOPED_TRACE(options.start_words);
        EXPECT_EQ(options.start_id, c.start_id);
        EXPECT_EQ(options.stop_id, c.stop_id);
        EXPECT_EQ(options.source, c.source);
        EXPECT_EQ(options.middle, c.middle);
        EXPECT_EQ(options.middle_counter, c.middle_counter);
        EXPECT_EQ(options.vsk_id, c.vsk_id);
        EXPECT_FALSE(options.malformed) << *options.malformed;
    }
}

// A value that is missing, not a whole number, or outside its option's
// range, and a metrics address without its port, give one line naming the
// option and the value; the option keeps its default. (Earlier versions
// read "abc" as 0, "1x" as 1, and ignored an option without its value.)
TEST(CommandLine, AMalformedValueIsNamedWithItsOption) {
    const struct {
        std::vector<const char*> words;
        const char* line;
    } cases[] = {
        {{"-id", "abc"}, "calc-service: -id abc: not a whole number"},
        {{"-id", "1x"}, "calc-service: -id 1x: not a whole number"},
        {{"-s", "12x"}, "calc-service: -s 12x: not a whole number"},
        {{"-s", " 42"}, "calc-service: -s  42: not a whole number"},
        {{"-stop", "1.5"}, "calc-service: -stop 1.5: not a whole number"},
        {{"-middle", ""}, "calc-service: -middle : not a whole number"},
        {{"-middlecounter", "-"}, "calc-service: -middlecounter -: not a whole number"},
        {{"-source", "0x10"}, "calc-service: -source 0x10: not a whole number"},
        {{"-id", "-p"}, "calc-service: -id -p: not a whole number"},
        {{"-id", "99999999999"}, "calc-service: -id 99999999999: out of range (-2147483648 to 2147483647)"},
        {{"-s", "-2147483649"}, "calc-service: -s -2147483649: out of range (-2147483648 to 2147483647)"},
        {{"-middle", "99999999999999999999"},
         "calc-service: -middle 99999999999999999999: out of range (-2147483648 to 2147483647)"},
        {{"-source", "9223372036854775808"},
         "calc-service: -source 9223372036854775808: out of range (-9223372036854775808 to 9223372036854775807)"},
        {{"-name", "plant", "-id"}, "calc-service: -id needs a value"},
        {{"-source"}, "calc-service: -source needs a value"},
        {{"-name"}, "calc-service: -name needs a value"},
        {{"-metrics", "localhost"}, "calc-service: -metrics localhost: not ADDRESS:PORT (a port from 0 to 65535)"},
        {{"-metrics", "127.0.0.1:65536"},
         "calc-service: -metrics 127.0.0.1:65536: not ADDRESS:PORT (a port from 0 to 65535)"},
        {{"-dry-run"}, "calc-service: -dry-run goes with -upgrade-database"},
        {{"-dry-run", "-name", "plant"}, "calc-service: -dry-run goes with -upgrade-database"},
        // The first fault is named.
        {{"-id", "x", "-s", "y"}, "calc-service: -id x: not a whole number"},
    };
    for (const auto& c : cases) {
        const CommandLine options = read(c.words);
        SCOPED_TRACE(options.start_words);
        EXPECT_EQ(options.malformed, std::optional<std::string>(c.line));
        EXPECT_EQ(options.vsk_id, 1);
        EXPECT_EQ(options.start_id, 0);
        EXPECT_FALSE(options.metrics);
    }
}

TEST(CommandLine, HelpAndVersion) {
    EXPECT_TRUE(read({"--help"}).help);
    EXPECT_TRUE(read({"-name", "plant", "--version"}).version);
    EXPECT_FALSE(read({}).help || read({}).version);
    // psql's -h names the host: here it is no option, so that it never ends
    // a unit with status 0.
    EXPECT_EQ(read({"-h"}).unknown, "-h");
    // Every option of the usage line has its line of meaning.
    for (const char* option : {"-host", "-name", "-user", "-pass", "-id", "-s", "-stop", "-source", "-p", "-middle",
                               "-middlecounter", "-metrics", "-upgrade-database", "-dry-run", "--help", "--version"}) {
        EXPECT_NE(std::string(kHelp).find(std::string("\n  ") + option + " "), std::string::npos) << option;
        EXPECT_NE(std::string(kUsage).find(std::string(option)), std::string::npos) << option;
    }
}

TEST(CommandLine, ValueWordsAreAlsoReadAsOptions) {
    const CommandLine options = read({"-host", "-p", "-name", "plant", "-user", "ops", "-pass", "secret"});
    EXPECT_EQ(options.host, "-p");
    EXPECT_TRUE(options.print_file);
    EXPECT_EQ(options.name, "plant");
    EXPECT_EQ(options.user, "ops");
    EXPECT_EQ(options.password, "secret");
    EXPECT_TRUE(read({"-p"}).print_file);
    EXPECT_EQ(read({"-metrics", "127.0.0.1:9100", "-metrics", "[::1]:9101"}).metrics, "[::1]:9101");
}

// A mistyped option, or any word that is neither an option nor the value of
// the option before it, is kept: the first of them, for the usage refusal.
TEST(CommandLine, TheFirstWordThatIsNoOptionNorAValueIsUnknown) {
    const struct {
        std::vector<const char*> words;
        std::optional<std::string> unknown;
    } cases[] = {
        {{"-nmae", "plant"}, "-nmae"},
        {{"-name", "plant", "extra", "-S"}, "extra"},
        {{"-S", "7"}, "-S"},
        {{"-p", "-p"}, std::nullopt},
        {{"-name", "plant", "-pass", "-nmae"}, std::nullopt},
        {{"-upgrade-database", "-dry-run", "-name", "plant"}, std::nullopt},
    };
    for (const auto& c : cases) {
        const CommandLine options = read(c.words);
        SCOPED_TRACE(options.start_words);
        EXPECT_EQ(options.unknown, c.unknown);
    }
    for (const auto& words :
         {std::vector<const char*>{"-upgrade-database", "-dry-run"}, {"-dry-run", "-upgrade-database"}}) {
        const CommandLine upgrade = read(words);
        EXPECT_TRUE(upgrade.upgrade_database && upgrade.dry_run);
        EXPECT_FALSE(upgrade.malformed);
    }
    EXPECT_FALSE(read({}).upgrade_database || read({}).dry_run);
}

TEST(CommandLine, StartWordsJoinWithoutSeparatorAndHideThePassword) {
    EXPECT_EQ(read({"-id", "3"}).start_words, "calc-service-id3");
    EXPECT_EQ(read({"-pass", "secret", "-id", "3"}).start_words, "calc-service-pass*****-id3");
    EXPECT_EQ(read({"-pass"}).start_words, "calc-service-pass");
}
