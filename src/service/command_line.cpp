#include "service/command_line.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <utility>

#include "func/averaging_window.h"
#include "func/saturated.h"

namespace {

const char* const kMaskedPassword = "*****";

// The options that take the next word as their value.
const std::set<std::string> kValueOptions = {"-s",    "-stop",   "-source",        "-host", "-name",   "-user",
                                             "-pass", "-middle", "-middlecounter", "-id",   "-metrics"};

}  // namespace

const char* const kUsage =
    "usage: calc-service [-id N] [-host HOST] [-name DATABASE] [-user USER] [-pass PASSWORD] [-s ID] [-stop ID] "
    "[-source SOURCE] [-middle N] [-middlecounter N] [-metrics ADDRESS:PORT] [-p] | "
    "calc-service -upgrade-database [-dry-run] [-host HOST] [-name DATABASE] [-user USER] [-pass PASSWORD]";

int64_t read_integer64(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Accumulated as a negative number, whose range reaches one further.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const int digit = text[at] - '0';
        if (value < (lowest + digit) / 10) {
            value = lowest;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    return value == lowest ? std::numeric_limits<int64_t>::max() : -value;
}

int32_t read_integer32(const std::string& text) { return saturated32(read_integer64(text)); }

CommandLine read_command_line(int argc, const char* const* argv) {
    CommandLine options;
    for (int i = 0; i < argc; ++i) {
        const bool masked = i > 0 && std::string(argv[i - 1]) == "-pass";
        options.start_words += masked ? kMaskedPassword : argv[i];
    }
    bool value_word = false;  // the word is the value of the option before it
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const bool value_of_previous = std::exchange(value_word, false);
        if (word == "-p" || word == "-upgrade-database" || word == "-dry-run") {
            options.print_file = options.print_file || word == "-p";
            options.upgrade_database = options.upgrade_database || word == "-upgrade-database";
            options.dry_run = options.dry_run || word == "-dry-run";
            continue;
        }
        value_word = kValueOptions.count(word) != 0;
        if (!value_word && !value_of_previous && !options.unknown) options.unknown = word;
        if (i + 1 >= argc) continue;
        const std::string value = argv[i + 1];
        if (word == "-s")
            options.start_id = std::max(read_integer32(value), 1);
        else if (word == "-stop") {
            if (const int32_t stop = read_integer32(value); stop > 0) options.stop_id = stop;
        } else if (word == "-source")
            options.source = read_integer64(value);
        else if (word == "-host")
            options.host = value;
        else if (word == "-name")
            options.name = value;
        else if (word == "-user")
            options.user = value;
        else if (word == "-pass")
            options.password = value;
        else if (word == "-middle")
            options.middle = clamp_averaging_window(read_integer64(value));
        else if (word == "-middlecounter")
            options.middle_counter = read_integer32(value);
        else if (word == "-id")
            options.vsk_id = read_integer32(value);
        else if (word == "-metrics")
            options.metrics = value;
    }
    return options;
}
