#include "service/failure_log.h"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log/PrintLog.h"
#include "log/log_file.h"
#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;

Failure failure_of(Failure::Kind kind) {
    return {kind, kind == Failure::Kind::unknown ? "" : "ERROR:  no", "57014", nullptr};
}

const std::string kGivenUp = "given up after 10 tries: 57014 no\n";

class FailureLogTest : public testing::Test {
protected:
    void SetUp() override { dir_ = make_temp_directory("failure_log"); }
    void TearDown() override { fs::remove_all(dir_); }

    // The line of the log, and the error-log record without its time.
    std::pair<std::string, std::string> main_loop(const Failure& failure, const FailureScene& scene) {
        fs::remove(dir_ / "main.log");
        fs::remove(dir_ / "error.log");
        PrintLog log(false, true, (dir_ / "main.log").string());
        LogFile error_log(LogKind::error, (dir_ / "error.log").string());
        log_failure(log, error_log, failure, scene);
        const std::string record = read_file(dir_ / "error.log");
        // The record starts with the local time, "2026-03-05-07-04-09" or so.
        static const std::regex kTime("^[0-9][0-9-]+[0-9]");
        std::smatch time;
        EXPECT_TRUE(record.empty() || std::regex_search(record, time, kTime)) << record;
        return {read_file(dir_ / "main.log"), record.empty() ? "" : record.substr(time.length())};
    }
    std::string worker(const Failure& failure, const FailureScene& scene) {
        fs::remove(dir_ / "worker.log");
        PrintLog log(false, true, (dir_ / "worker.log").string());
        log_failure(log, failure, scene);
        return read_file(dir_ / "worker.log");
    }

    fs::path dir_;
};

}  // namespace

TEST_F(FailureLogTest, MainLoopTellsEachKindWhereItMetIt) {
    using Kind = Failure::Kind;
    const FailureScene pass{.id = 7, .pause = std::chrono::milliseconds(2000)};
    const FailureScene action{.id = 7, .action = "supervision"};
    const FailureScene skipped{.id = 7, .packet = true, .skipped = true, .pause = std::chrono::milliseconds(1000)};
    const FailureScene kept{.id = 7, .packet = true};
    const FailureScene given_up{.id = 7, .packet = true, .given_up = kGivenUp};
    struct Case {
        Kind kind;
        FailureScene scene;
        std::string line, record;
    };
    const std::vector<Case> cases = {
        {Kind::lost_connection, pass, "error connect, pause: 0c\n", "  error: broken_connection\nERROR:  no\n"},
        {Kind::lost_connection, kept, "error connect, pause: 0c\n", "  error: broken_connection\nERROR:  no\n"},
        // Outside a packet a refused statement is an exception like any other.
        {Kind::statement, pass, "error: exception, pause: 2c\n", " : id= 7  error: exception\nERROR:  no\n"},
        {Kind::other, pass, "error: exception, pause: 2c\n", " : id= 7  error: exception\nERROR:  no\n"},
        {Kind::unknown, pass, "error: unknown error, pause: 2c\n", " : id= 7  error: unknown error\n"},
        {Kind::other, action, "error: exception in the supervision: ERROR:  no\n",
         " : id= 7  error: exception\nERROR:  no\n"},
        {Kind::unknown, action, "error: unknown error in the supervision\n", " : id= 7  error: unknown error\n"},
        {Kind::statement, kept, "error sql\nERROR:  no\n", " : id= 7  error: sql_error\nERROR:  no\n"},
        {Kind::statement, given_up, "error sql\nERROR:  no\n" + kGivenUp,
         " : id= 7  error: sql_error\nERROR:  no\n" + kGivenUp},
        // A packet given up after lost connections is told as a refused statement.
        {Kind::lost_connection, given_up, "error sql\nERROR:  no\n" + kGivenUp,
         " : id= 7  error: sql_error\nERROR:  no\n" + kGivenUp},
        {Kind::other, skipped, "error: exception, pause: 1c\n",
         " : id= 7  error: exception\nERROR:  no\nskip current id\n"},
        {Kind::unknown, skipped, "error: unknown error, pause: 1c\n",
         " : id= 7  error: unknown error, skip current id\n"},
        {Kind::none, pass, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto [line, record] = main_loop(failure_of(c.kind), c.scene);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(record, c.record);
    }
}

TEST_F(FailureLogTest, WorkerTellsEachKindOfItsPacketOrOutsideIt) {
    using Kind = Failure::Kind;
    const FailureScene outside{};
    const FailureScene skipped{.packet = true, .skipped = true};
    const FailureScene given_up{.packet = true, .skipped = true, .given_up = kGivenUp};
    struct Case {
        Kind kind;
        FailureScene scene;
        std::string line;
    };
    const std::vector<Case> cases = {
        {Kind::lost_connection, outside, "error: exception: ERROR:  no\n"},
        {Kind::statement, outside, "error: exception: ERROR:  no\n"},
        {Kind::other, outside, "error: exception: ERROR:  no\n"},
        {Kind::unknown, outside, "error: unknown error\n"},
        {Kind::statement, skipped, "error sql: ERROR:  no\nskip current id\n"},
        {Kind::other, skipped, "error: exception: ERROR:  no\nskip current id\n"},
        {Kind::unknown, skipped, "error: unknown error, skip current id\n"},
        {Kind::statement, given_up, "error sql: ERROR:  no\nskip current id\n" + kGivenUp},
        {Kind::lost_connection, given_up, "error: exception: ERROR:  no\nskip current id\n" + kGivenUp},
        {Kind::none, outside, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(worker(failure_of(c.kind), c.scene), c.line);
    }
}
