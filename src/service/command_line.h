// The service's command line. Every word after the program name is compared
// with each option name; an option that takes a value takes the next word,
// which is then examined as an option in its own right as well. A word that
// is neither an option nor an option's value (a mistyped option such as
// -nmae) is kept in `unknown`, and the program then ends with its usage
// line; a later occurrence of an option wins.
//
// A value is checked as it is read: an option without its value, a number
// that is not a whole number in decimal ("abc", "1x", "1.5") or lies
// outside its option's range, a metrics address without its port and
// -dry-run without -upgrade-database are kept in `malformed`, and the
// program then ends with that line. Earlier
// versions read such a value as far as its leading digits went (0 for
// none) and ignored an option without its value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct CommandLine {
    int32_t start_id = 0;                 // -s, 0 for none; at least 1 when given
    int32_t stop_id = 0;                  // -stop, 0 for none
    bool print_file = false;              // -p: file logging until the first settings refresh
    int64_t source = 0;                   // -source, 0 for none
    std::optional<std::string> host;      // -host
    std::optional<std::string> name;      // -name
    std::optional<std::string> user;      // -user
    std::optional<std::string> password;  // -pass
    int32_t middle = 100;                 // -middle, averaging window; 0 turns it off
    int32_t middle_counter = 0;           // -middlecounter, averaging period in passes
    int32_t vsk_id = 1;                   // -id, instance id
    std::optional<std::string> metrics;   // -metrics ADDRESS:PORT, Prometheus metrics served there
    bool upgrade_database = false;        // -upgrade-database: upgrade the schema instead of running
    bool dry_run = false;                 // -dry-run: with -upgrade-database, tell what it would do
    bool help = false;                    // -h or --help: print the options and end
    bool version = false;                 // --version: print the version and end
    std::optional<std::string> unknown;   // the first word that is neither an option nor a value
    // What is wrong with the first malformed value, naming its option and
    // the value, in one line.
    std::optional<std::string> malformed;
    // All words, program name first, joined without separator, with the
    // value of -pass masked: the start line of the main log.
    std::string start_words;
};

CommandLine read_command_line(int argc, const char* const* argv);

// The usage line printed for an unknown option.
extern const char* const kUsage;
// Each option with one line of meaning: --help.
extern const char* const kHelp;
