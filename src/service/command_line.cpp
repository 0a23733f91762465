#include "service/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include "func/averaging_window.h"
#include "metrics/service_metrics.h"

namespace {

const char* const kMaskedPassword = "*****";

// The options that take the next word as their value.
const std::set<std::string> kValueOptions = {"-s",    "-stop",   "-source",        "-host", "-name",   "-user",
                                             "-pass", "-middle", "-middlecounter", "-id",   "-metrics"};

// The options that take none.
const std::set<std::string> kFlags = {"-p", "-upgrade-database", "-dry-run", "--help", "--version"};

struct Range {
    int64_t low;
    int64_t high;
};
constexpr Range k32{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
constexpr Range k64{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};

// Keeps the first fault found.
void note(std::optional<std::string>& malformed, const std::string& line) {
    if (!malformed) malformed = "calc-service: " + line;
}

// The value of a number option: a whole number in decimal (a sign, then
// digits and nothing else) within `range`; none, with the fault noted,
// otherwise.
std::optional<int64_t> number(const std::string& option, const std::string& value, Range range,
                              std::optional<std::string>& malformed) {
    const bool negative = !value.empty() && value[0] == '-';
    const size_t digits = !value.empty() && (value[0] == '-' || value[0] == '+') ? 1 : 0;
    const bool whole = value.size() > digits && std::all_of(value.begin() + static_cast<std::ptrdiff_t>(digits),
                                                            value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!whole) {
        note(malformed, option + " " + value + ": not a whole number");
        return std::nullopt;
    }
    // The sign is read with the digits, so that the lowest value fits.
    int64_t read = 0;
    const char* first = value.data() + (negative ? 0 : digits);
    const auto [end, error] = std::from_chars(first, value.data() + value.size(), read);
    if (error != std::errc() || end != value.data() + value.size() || read < range.low || read > range.high) {
        note(malformed, option + " " + value + ": out of range (" + std::to_string(range.low) + " to " +
                            std::to_string(range.high) + ")");
        return std::nullopt;
    }
    return read;
}

}  // namespace

const char* const kUsage =
    "usage: calc-service [-id N] [-host HOST] [-name DATABASE] [-user USER] [-pass PASSWORD] [-s ID] [-stop ID] "
    "[-source SOURCE] [-middle N] [-middlecounter N] [-metrics ADDRESS:PORT] [-p] | "
    "calc-service -upgrade-database [-dry-run] [-host HOST] [-name DATABASE] [-user USER] [-pass PASSWORD] | "
    "calc-service --help | calc-service --version";

const char* const kHelp =
    "usage: calc-service [options]                 run the service\n"
    "       calc-service -upgrade-database [-dry-run] [connection options]\n"
    "\n"
    "The connection (each option first, then libpq's PGHOST, PGPORT, PGDATABASE, PGUSER, PGPASSWORD or\n"
    "~/.pgpass, then the login file for user and password):\n"
    "  -host HOST              the database server; several as HOST1,HOST2\n"
    "  -name DATABASE          the database\n"
    "  -user USER              the database user\n"
    "  -pass PASSWORD          its password (other users can read it until the program has started:\n"
    "                          prefer the login file or ~/.pgpass)\n"
    "Running:\n"
    "  -id N                   the instance id (default 1): its row of VSK_CALCULATION and its settings\n"
    "  -s ID                   start at packet ID (below 1: at 1), reprocessing the stored packets,\n"
    "                          without registering\n"
    "  -stop ID                end once the packet id reaches ID (the packets before it are processed;\n"
    "                          0 or below: no stop)\n"
    "  -source N               process only the packets of source N\n"
    "  -p                      write the main log file from the start\n"
    "  -middle N               the moving-median window (default 100; 0 switches the medians off;\n"
    "                          below 0 is taken as 100, 1 to 4 as 5, above 10000 as 10000)\n"
    "  -middlecounter N        compute the moving medians only every N+1-th pass\n"
    "  -metrics ADDRESS:PORT   serve Prometheus metrics on http://ADDRESS:PORT/metrics\n"
    "The schema:\n"
    "  -upgrade-database       bring the database to this program's schema version (an empty one too),\n"
    "                          and end; run it as the owner of the tables\n"
    "  -dry-run                with -upgrade-database: tell what it would do, and do nothing\n"
    "This program:\n"
    "  --help                  this text\n"
    "  --version               the version of the program and of its numeric modules\n"
    "\n"
    "N and ID are whole numbers; a value that is missing, not a whole number or out of the 32-bit range\n"
    "(-source: 64-bit) ends the program with status 64, as does -dry-run without -upgrade-database; a\n"
    "value in range is taken as said above. The logs are written to the working directory. More: man\n"
    "calc-service.\n";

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
        if (kFlags.count(word) != 0) {
            options.print_file = options.print_file || word == "-p";
            options.upgrade_database = options.upgrade_database || word == "-upgrade-database";
            options.dry_run = options.dry_run || word == "-dry-run";
            options.help = options.help || word == "--help";
            options.version = options.version || word == "--version";
            continue;
        }
        value_word = kValueOptions.count(word) != 0;
        if (!value_word) {
            if (!value_of_previous && !options.unknown) options.unknown = word;
            continue;
        }
        if (i + 1 >= argc) {
            note(options.malformed, word + " needs a value");
            continue;
        }
        const std::string value = argv[i + 1];
        const auto read = [&](Range range) { return number(word, value, range, options.malformed); };
        if (word == "-s") {
            if (const auto n = read(k32)) options.start_id = std::max(static_cast<int32_t>(*n), 1);
        } else if (word == "-stop") {
            if (const auto n = read(k32); n && *n > 0) options.stop_id = static_cast<int32_t>(*n);
        } else if (word == "-source") {
            if (const auto n = read(k64)) options.source = *n;
        } else if (word == "-host") {
            options.host = value;
        } else if (word == "-name") {
            options.name = value;
        } else if (word == "-user") {
            options.user = value;
        } else if (word == "-pass") {
            options.password = value;
        } else if (word == "-middle") {
            if (const auto n = read(k32)) options.middle = clamp_averaging_window(*n);
        } else if (word == "-middlecounter") {
            if (const auto n = read(k32)) options.middle_counter = static_cast<int32_t>(*n);
        } else if (word == "-id") {
            if (const auto n = read(k32)) options.vsk_id = static_cast<int32_t>(*n);
        } else if (word == "-metrics") {
            if (is_metrics_address(value))
                options.metrics = value;
            else
                note(options.malformed, "-metrics " + value + ": not ADDRESS:PORT (a port from 0 to 65535)");
        }
    }
    // Alone it would start the service, which is not what one who asks to
    // change nothing expects.
    if (options.dry_run && !options.upgrade_database) note(options.malformed, "-dry-run goes with -upgrade-database");
    return options;
}
