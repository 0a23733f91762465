// The service as an operator runs it, against a plant in the throwaway
// PostgreSQL server.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "support/occurrences.h"
#include "support/scoped_environment.h"
#include "support/service_plant.h"
#include "support/service_process.h"
#include "support/tcp_ports.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> connection(const ServicePlant& plant) { return {"-name", plant.db.name()}; }

std::vector<std::string> with(std::vector<std::string> words, const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

}  // namespace

TEST(ServiceProcess, ProcessesTheIdsBeforeTheStopIdAndSkipsGaps) {
    ServicePlant plant;
    for (int id : {1, 2, 3, 5, 6, 7}) plant.telemetry(id, 1 - id / 100.0);
    ServiceProcess service(with(connection(plant), {"-stop", "6", "-p"}));
    ASSERT_EQ(service.wait(300s), 0) << service.output();

    const std::string out = service.output();
    EXPECT_EQ(out.rfind("vsk 1 version: 130b\n", 0), 0u) << out;
    EXPECT_NE(out.find("start id: 1\n"), std::string::npos);
    EXPECT_NE(out.find("id_current: 5\n"), std::string::npos);
    EXPECT_EQ(out.find("id_current: 6\n"), std::string::npos);
    EXPECT_EQ(out.find("pause:"), std::string::npos);

    EXPECT_EQ(plant.text("SELECT string_agg(DISTINCT param_info_id::text, ',' ORDER BY param_info_id::text) "
                         "FROM math_history"),
              "1,2,3,5");
    EXPECT_EQ(plant.count("SELECT count(DISTINCT param_info_id) FROM result_base"), 4);
    EXPECT_EQ(plant.count("SELECT count(*) FROM result_base WHERE param_info_id=1"),
              plant.count("SELECT count(*) FROM result_base WHERE param_info_id=5"));
    const pqxx::result instance = plant.db.exec("SELECT lag, last_calculated, version FROM vsk_calculation");
    ASSERT_EQ(instance.size(), 1u);
    EXPECT_EQ(instance[0][0].as<int>(), 2);
    EXPECT_EQ(instance[0][1].as<int>(), 5);
    EXPECT_EQ(instance[0][2].as<std::string>().rfind("{ \"vsk\" : \"130b\" ,", 0), 0u);

    // The main log exists under its name. It holds the start line (the words
    // joined without separator) and the lines of the start-up; file logging
    // ends with the first settings refresh, before the first packet.
    const std::regex main_log = main_log_pattern(plant.db.name());
    std::vector<std::string> logs;
    for (const std::string& name : service.files())
        if (std::regex_match(name, main_log)) logs.push_back(name);
    ASSERT_EQ(logs.size(), 1u);
    const std::string text = service.file(logs[0]);
    const std::string start_line = "calc-service-name" + plant.db.name() + "-stop6-p, vsk 1 version: 130b\n";
    EXPECT_NE(text.find(start_line), std::string::npos) << text;
    EXPECT_NE(text.find("start id: 1\nstop id: 6\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("id_current"), std::string::npos) << text;
}

TEST(ServiceProcess, StartIdReprocessesWithoutRegistering) {
    ServicePlant plant;
    for (int id : {1, 2, 3}) plant.telemetry(id, 1 - id / 100.0);
    ServiceProcess first(with(connection(plant), {"-stop", "3", "-id", "-1"}));
    ASSERT_EQ(first.wait(300s), 0);
    EXPECT_EQ(first.output().rfind("vsk 4294967295 version: 130b\n", 0), 0u);
    EXPECT_EQ(plant.count("SELECT count(*) FROM vsk_calculation WHERE id=-1"), 1);

    ServiceProcess again(with(connection(plant), {"-s", "0", "-stop", "2", "-id", "5"}));
    ASSERT_EQ(again.wait(300s), 0);
    EXPECT_NE(again.output().find("start id: 1\nstop id: 2\n"), std::string::npos);
    EXPECT_EQ(plant.count("SELECT count(*) FROM vsk_calculation WHERE id=5"), 0);
}

TEST(ServiceProcess, PacketFromTheFutureRaisesTimeNotification) {
    ServicePlant plant;
    plant.telemetry(1, -48);
    plant.telemetry(2, 0.6);
    plant.telemetry(3, 0.5);
    ServiceProcess service(with(connection(plant), {"-stop", "3"}));
    ASSERT_EQ(service.wait(300s), 0);
    EXPECT_NE(service.output().find("time is not correct\n"), std::string::npos);
    EXPECT_EQ(plant.count("SELECT count(*) FROM notification WHERE message_code='13' AND source=7001"), 1);
    EXPECT_EQ(plant.count("SELECT hardware_status & 4 FROM module WHERE source=7001"), 4);
    EXPECT_EQ(plant.count("SELECT count(*) FROM math_history WHERE param_info_id=1"), 0);
    EXPECT_EQ(plant.count("SELECT count(*) FROM math_history WHERE param_info_id=2"), 1);
}

TEST(ServiceProcess, SignalsAreRecordedAndEndTheProcess) {
    struct Case {
        int signal;
        int status;  // 128 + signal: ended by the signal itself
        const char* record;
    };
    const Case cases[] = {
        {SIGTERM, 0, "| signal: 15 : SIGTERM: ОС завершает процесс\n"},
        {SIGINT, 0, "| signal: 2 : SIGINT: команда прервать процесс Ctrl-C\n"},
        {SIGABRT, 128 + SIGABRT, "| signal: 6 : SIGABRT: завершение программы\n"},
        {SIGSEGV, 128 + SIGSEGV, "| signal: 11 : SIGSEGV: доступ к непренадлежащей памяти\n"},
    };
    ServicePlant plant;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ServiceProcess service(connection(plant));
        ASSERT_TRUE(service.printed("pause: 30\n", 300s)) << service.output();
        service.signal(c.signal);
        ASSERT_EQ(service.wait(300s), c.status);
        EXPECT_EQ(service.filesMatching(error_log_pattern(plant.db.name())), c.record);
    }
}

// A statement refused at start for a reason that may pass ends the start
// with status 1 (the unit starts it again); the refusals an operator must
// mend end it with 78 (start_up_test.cpp).
TEST(ServiceProcess, FailedAssemblyEndsWithItsReason) {
    ServicePlant plant;
    plant.db.exec("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$ BEGIN RAISE EXCEPTION 'no new instances today'; END $$; "
                  "CREATE TRIGGER refuse BEFORE INSERT ON vsk_calculation FOR EACH ROW EXECUTE FUNCTION refuse()");
    ServiceProcess service(connection(plant));
    ASSERT_EQ(service.wait(300s), 1);
    EXPECT_NE(service.output().find("start-up failed: "), std::string::npos) << service.output();
    EXPECT_NE(service.output().find("no new instances today"), std::string::npos) << service.output();
}

// A mistyped option ends the start with the usage line and status 64
// (the unit does not restart it), before the service connects anywhere.
TEST(ServiceProcess, AnUnknownOptionEndsTheStartWithTheUsageLine) {
    ServicePlant plant;
    ServiceProcess service({"-nmae", plant.db.name(), "-stop", "2"});
    ASSERT_EQ(service.wait(300s), 64) << service.output();
    EXPECT_EQ(service.errors().rfind("calc-service: unknown option -nmae\nusage: calc-service ", 0), 0)
        << service.errors();
    EXPECT_EQ(service.output(), "");
    EXPECT_EQ(plant.count("SELECT count(*) FROM vsk_calculation"), 0);
}

// A malformed value, or -dry-run without -upgrade-database, ends the
// program with 64 and its one line, before it connects anywhere; --help and --version print and end with 0.
TEST(ServiceProcess, MalformedValuesEndWith64HelpAndVersionWith0) {
    ServicePlant plant;
    const struct {
        std::vector<std::string> words;
        int status;
        std::string out;
        std::string errors;
    } cases[] = {
        {{"-name", plant.db.name(), "-id", "abc"}, 64, "", "calc-service: -id abc: not a whole number\n"},
        {{"-name", plant.db.name(), "-stop"}, 64, "", "calc-service: -stop needs a value\n"},
        // Alone it would run the service, which one who asks to change
        // nothing does not want.
        {{"-name", plant.db.name(), "-dry-run"}, 64, "", "calc-service: -dry-run goes with -upgrade-database\n"},
        {{"--help"}, 0, "usage: calc-service [options]", ""},
        {{"-name", plant.db.name(), "--version"}, 0, "calc-service 130b\n{ \"vsk\" : \"130b\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.back());
        ServiceProcess service(c.words);
        ASSERT_EQ(service.wait(300s), c.status) << service.output() << service.errors();
        EXPECT_EQ(service.errors(), c.errors);
        if (c.out.empty()) {
            EXPECT_EQ(service.output(), "");
        } else {
            EXPECT_EQ(service.output().rfind(c.out, 0), 0u) << service.output();
        }
    }
    EXPECT_EQ(plant.count("SELECT count(*) FROM vsk_calculation"), 0);
}

TEST(ServiceProcess, ConnectionFromTheOptions) {
    ServicePlant plant;
    plant.telemetry(1, 0.2);
    plant.telemetry(2, 0.1);
    const char* host = std::getenv("PGHOST");
    const char* user = std::getenv("PGUSER");
    ASSERT_TRUE(host && user);
    ServiceProcess service({"-host", host, "-name", plant.db.name(), "-user", user, "-pass", "unused", "-stop", "2"});
    ASSERT_EQ(service.wait(300s), 0) << service.output();
    EXPECT_NE(service.output().find(std::string("connect to database: ") + host + " " + plant.db.name() + " " + user),
              std::string::npos)
        << service.output();
    EXPECT_EQ(service.output().find("unused"), std::string::npos);
    EXPECT_EQ(plant.count("SELECT count(*) FROM math_history WHERE param_info_id=1"), 1);
}

TEST(ServiceProcess, HostAndDatabaseFromTheEnvironment) {
    ServicePlant plant;
    plant.telemetry(1, 0.2);
    plant.telemetry(2, 0.1);
    const char* host = std::getenv("PGHOST");
    ASSERT_TRUE(host);
    const ScopedEnvironment database("PGDATABASE", plant.db.name());
    ServiceProcess service({"-stop", "2", "-p"});
    ASSERT_EQ(service.wait(300s), 0) << service.output();
    EXPECT_NE(service.output().find(std::string("connect to database: ") + host + " " + plant.db.name() + " "),
              std::string::npos)
        << service.output();
    EXPECT_EQ(plant.count("SELECT count(*) FROM math_history WHERE param_info_id=1"), 1);
    // The main log is named after the database.
    const std::regex main_log = main_log_pattern(plant.db.name());
    const std::vector<std::string> files = service.files();
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [&](const std::string& name) { return std::regex_match(name, main_log); }),
              1);
}

// A login refused for a reason that may pass (the role's connections used
// up, 53300) is tried again after each pause, the service running on.
TEST(ServiceProcess, LoginRefusedForAWhileIsRetried) {
    ServicePlant plant;
    const std::string role = "calc_busy_" + plant.db.name();
    plant.db.exec("CREATE ROLE " + role + " LOGIN CONNECTION LIMIT 0");
    {
        ServiceProcess service(with(connection(plant), {"-user", role}), {"CALC_SERVICE_PAUSE_SCALE=0.01"});
        EXPECT_TRUE(wait_until(300s, [&] { return occurrences(service.output(), "reconnect pause") >= 2; }))
            << service.output();
        EXPECT_FALSE(service.wait(0ms).has_value()) << service.output();
    }
    plant.db.exec("DROP ROLE " + role);
}

// An installed program under a prefix that every user may write to, as
// /tmp, does not log in as a file another user planted there says: with no
// other login given the start ends with 78 and the line that says why,
// before it connects anywhere.
TEST(ServiceProcess, ALoginFilePlantedByAnotherUserIsNotRead) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can plant a file as another user";
    namespace fs = std::filesystem;
    const fs::path prefix = guarded_temp_directory("planted");
    fs::permissions(prefix, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directories(prefix / "bin");
    fs::copy_file(built_service(), prefix / "bin" / "calc-service");
    const fs::path file = prefix / "etc" / "calc-service" / "calc-service.conf";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "user = planted_user\n";
    const uid_t nobody = 65534;
    for (const fs::path& planted : {prefix / "etc", file.parent_path(), file})
        ASSERT_EQ(chown(planted.c_str(), nobody, nobody), 0) << planted;

    ServiceProcess service({}, {"PGUSER=", "PGPASSWORD=", "PGPASSFILE=" + (prefix / "none").string()}, {},
                           prefix / "bin" / "calc-service");
    ASSERT_EQ(service.wait(300s), 78) << service.output();
    const std::string out = service.output();
    EXPECT_NE(out.find("cannot start, fix the configuration: the login file " + file.string() +
                       " is not read: it belongs to nobody (uid 65534), neither root nor the user running this "
                       "program, "),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("planted_user"), std::string::npos) << out;
    EXPECT_EQ(out.find("connect"), std::string::npos) << out;
}

// A bare start (no option, no PG* variable) that cannot connect says once,
// after its first failure, where its connection came from (libpq's
// defaults, the login file) and where the ways to give it are told; it
// goes on trying, as a server may be starting.
TEST(ServiceProcess, ABareStartThatCannotConnectSaysOnceWhereItsConnectionCameFrom) {
    // No server on this port of the default socket directory.
    ServiceProcess service({}, {"PGHOST=", "PGDATABASE=", "PGUSER=", "PGPORT=" + std::to_string(free_tcp_port()),
                                "CALC_SERVICE_PAUSE_SCALE=0.01"});
    ASSERT_TRUE(wait_until(300s, [&] { return occurrences(service.output(), "reconnect pause") >= 3; }))
        << service.output();
    EXPECT_FALSE(service.wait(0ms).has_value()) << service.output();
    const std::string out = service.output();
    EXPECT_EQ(occurrences(out, "the connection: "), 1) << out;
    const std::string note = out.substr(out.find("the connection: "));
    EXPECT_LT(out.find("reconnect pause"), out.find("the connection: ")) << out;
    EXPECT_GT(out.find("reconnect pause", out.find("reconnect pause") + 1), out.find("the connection: ")) << out;
    for (const std::string part :
         {"host from libpq's default, the local socket (no -host, no PGHOST); ",
          "database from libpq's default, the user's name (no -name, no PGDATABASE); ", "user from the login file ",
          "password from the login file. ",
          "How to give them: man calc-service, or docs/operating.md, \"Host, database and login\"\n"})
        EXPECT_NE(note.find(part), std::string::npos) << part << "\n" << out;
}
