// Connection text, login sources, reconnection and a lost connection.
#include <sys/stat.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "src/storage/storage_fixture.h"
#include "storage/database_login.h"
#include "storage/failures.h"
#include "storage/start_refusal.h"
#include "support/scoped_environment.h"
#include "support/wait_until.h"

namespace {

using storage::connection_text;
using storage::DatabaseLogin;
using storage::DatabaseOptions;
using storage::resolve_database_login;

TEST(ConnectionTextTest, ValuesAreQuotedSoTheyCannotAddKeywords) {
    struct Case {
        const char* host;
        const char* dbname;
        const char* user;
        const char* password;
        const char* expected;
    } cases[] = {
        {"db.plant", "vsk", "postgres", "K_wq73R", "host='db.plant' dbname='vsk' user='postgres' password='K_wq73R'"},
        {"", "vsk", "", "", "dbname='vsk'"},
        {"h", "d", "u", "a b' host='evil", "host='h' dbname='d' user='u' password='a b\\' host=\\'evil'"},
        {"h", "d", "x=y", "back\\slash", "host='h' dbname='d' user='x=y' password='back\\\\slash'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(connection_text(c.host, c.dbname, c.user, c.password), c.expected) << c.expected;
    }
}

class DatabaseLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_directory("login_test");
        settings_.path = (dir_ / "calc-service.conf").string();
        write(settings_.path, "# defaults\nuser = file_user\n\npassword = file pass\n");
        // As the package keeps it.
        chmod(settings_.path.c_str(), 0640);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    std::filesystem::path dir_;
    storage::LoginFile settings_;
};

TEST_F(DatabaseLoginTest, CommandLineThenEnvironmentThenSettingsFile) {
    const std::string pgpass = (dir_ / "pgpass").string();
    write(pgpass, "*:*:plant:pass_user:from_file\n");
    chmod(pgpass.c_str(), 0600);
    ScopedEnvironment passfile("PGPASSFILE", pgpass);
    ScopedEnvironment host("PGHOST", std::nullopt);
    ScopedEnvironment database("PGDATABASE", std::nullopt);

    struct Case {
        const char* name;
        DatabaseOptions command_line;
        std::optional<std::string> pguser;
        std::optional<std::string> pgpassword;
        const char* user;
        const char* password;
    } cases[] = {
        {"settings file", {}, std::nullopt, std::nullopt, "file_user", "file pass"},
        {"PGUSER", {}, "env_user", std::nullopt, "env_user", "file pass"},
        {"PGPASSWORD", {}, std::nullopt, "env pass", "file_user", "env pass"},
        {"password file",
         {std::nullopt, "plant", std::nullopt, std::nullopt},
         "pass_user",
         std::nullopt,
         "pass_user",
         ""},
        {"password file of another database",
         {std::nullopt, "other", std::nullopt, std::nullopt},
         "pass_user",
         std::nullopt,
         "pass_user",
         "file pass"},
        {"command line", {"h", "plant", "cli_user", "cli pass"}, "env_user", "env pass", "cli_user", "cli pass"},
        {"command line user, password file",
         {std::nullopt, "plant", "pass_user", std::nullopt},
         "env_user",
         std::nullopt,
         "pass_user",
         ""},
    };
    for (const Case& c : cases) {
        ScopedEnvironment user("PGUSER", c.pguser);
        ScopedEnvironment password("PGPASSWORD", c.pgpassword);
        const DatabaseLogin login = resolve_database_login(c.command_line, settings_);
        EXPECT_EQ(login.user, c.user) << c.name;
        EXPECT_EQ(login.password, c.password) << c.name;
        EXPECT_EQ(login.host, c.command_line.host.value_or("")) << c.name;
        EXPECT_EQ(login.dbname, c.command_line.dbname.value_or("")) << c.name;
    }
}

TEST_F(DatabaseLoginTest, HostAndDatabaseFromTheEnvironmentUnlessGiven) {
    struct Case {
        const char* name;
        DatabaseOptions command_line;
        std::optional<std::string> pghost;
        std::optional<std::string> pgdatabase;
        const char* host;
        const char* dbname;
    } cases[] = {
        {"environment", {}, "/run/pg", "plant", "/run/pg", "plant"},
        {"command line", {"db.plant", "other", std::nullopt, std::nullopt}, "/run/pg", "plant", "db.plant", "other"},
        {"neither", {}, std::nullopt, std::nullopt, "", ""},
        {"empty variables", {}, "", "", "", ""},
    };
    for (const Case& c : cases) {
        ScopedEnvironment host("PGHOST", c.pghost);
        ScopedEnvironment database("PGDATABASE", c.pgdatabase);
        const DatabaseLogin login = resolve_database_login(c.command_line, settings_);
        EXPECT_EQ(login.host, c.host) << c.name;
        EXPECT_EQ(login.dbname, c.dbname) << c.name;
    }
}

// Several hosts as libpq takes them (PGHOST=a,b with PGPORT=p1,p2, or one
// port for all): the password file is matched per host and port pair, so a
// line naming only the second host leaves the password to libpq, which
// then finds that host's own.
TEST_F(DatabaseLoginTest, SeveralHostsMatchThePasswordFileHostByHost) {
    const std::string pgpass = (dir_ / "pgpass").string();
    write(pgpass, "standby.plant:5433:plant:svc:from_file\n");
    chmod(pgpass.c_str(), 0600);
    ScopedEnvironment passfile("PGPASSFILE", pgpass);
    ScopedEnvironment user("PGUSER", "svc");
    ScopedEnvironment password("PGPASSWORD", std::nullopt);
    ScopedEnvironment database("PGDATABASE", "plant");
    struct Case {
        const char* hosts;
        std::optional<std::string> ports;
        const char* password;
    } cases[] = {
        {"primary.plant,standby.plant", "5432,5433", ""},            // the second pair is named
        {"standby.plant,primary.plant", "5433,5432", ""},            // in either order
        {"primary.plant,standby.plant", "5433", ""},                 // one port for both
        {"primary.plant,standby.plant", "5432", "file pass"},        // standby on 5432: not named
        {"primary.plant,standby.plant", std::nullopt, "file pass"},  // the default port 5432
        {"primary.plant,other.plant", "5432,5433", "file pass"},
        {"standby.plant", "5433", ""},  // one host, as before
        {"standby.plant", "5432", "file pass"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment host("PGHOST", c.hosts);
        ScopedEnvironment port("PGPORT", c.ports);
        EXPECT_EQ(resolve_database_login({}, settings_).password, c.password)
            << c.hosts << " " << c.ports.value_or("-");
    }
    // The command line and PGPASSWORD still come first, for several hosts too.
    ScopedEnvironment host("PGHOST", "primary.plant,standby.plant");
    ScopedEnvironment port("PGPORT", "5432,5433");
    EXPECT_EQ(resolve_database_login({std::nullopt, std::nullopt, std::nullopt, "cli pass"}, settings_).password,
              "cli pass");
    ScopedEnvironment env_password("PGPASSWORD", "env pass");
    EXPECT_EQ(resolve_database_login({}, settings_).password, "env pass");
}

TEST_F(DatabaseLoginTest, PasswordFileReadableByOthersIsIgnoredAsLibpqDoes) {
    const std::string pgpass = (dir_ / "pgpass").string();
    write(pgpass, "*:*:*:*:x\n");
    chmod(pgpass.c_str(), 0644);
    ScopedEnvironment passfile("PGPASSFILE", pgpass);
    ScopedEnvironment user("PGUSER", std::nullopt);
    ScopedEnvironment password("PGPASSWORD", std::nullopt);
    EXPECT_EQ(resolve_database_login({}, settings_).password, "file pass");
}

TEST_F(DatabaseLoginTest, ShippedSettingsHoldTheDefaultLogin) {
    ScopedEnvironment user("PGUSER", std::nullopt);
    ScopedEnvironment password("PGPASSWORD", std::nullopt);
    ScopedEnvironment passfile("PGPASSFILE", (dir_ / "none").string());
    const auto shipped =
        std::filesystem::path(SCHEMA_FILE).parent_path().parent_path() / "config" / "calc-service.conf";
    const DatabaseLogin login = resolve_database_login({}, {shipped.string(), false});
    EXPECT_EQ(login.user, "postgres");
    EXPECT_EQ(login.password, "K_wq73R");
}

TEST_F(DatabaseLoginTest, MissingFileGivesNoDefaultsAndBadLinesAreReported) {
    ScopedEnvironment user("PGUSER", std::nullopt);
    ScopedEnvironment password("PGPASSWORD", std::nullopt);
    ScopedEnvironment passfile("PGPASSFILE", (dir_ / "none").string());
    const DatabaseLogin login = resolve_database_login({}, {(dir_ / "missing.conf").string()});
    EXPECT_EQ(login.user, "");
    EXPECT_EQ(login.password, "");

    for (const char* text : {"user postgres\n", "# ok\nport = 5432\n"}) {
        write(settings_.path, text);
        try {
            resolve_database_login({}, settings_);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(settings_.path + ":"), std::string::npos) << e.what();
        }
    }
}

// A login file another user may write is not read: the start goes on
// without it, with the line that says why, where the command line or the
// environment give a login; where nothing else gives one, the file was the
// login, and the start is refused with that line.
TEST_F(DatabaseLoginTest, ALoginFileOthersMayWriteIsNotRead) {
    ScopedEnvironment passfile("PGPASSFILE", (dir_ / "none").string());
    chmod(settings_.path.c_str(), 0666);
    const std::string line = "the login file " + settings_.path +
                             " is not read: it can be written by other users (mode 0666); fix: chmod go-w " +
                             settings_.path;
    const struct {
        const char* name;
        std::optional<std::string> pguser;
        std::optional<std::string> pgpassword;
        const char* user;
        const char* password;
    } going_on[] = {
        {"PGUSER given", "env_user", std::nullopt, "env_user", ""},
        {"PGPASSWORD given", std::nullopt, "env pass", "", "env pass"},
    };
    for (const auto& c : going_on) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment user("PGUSER", c.pguser);
        ScopedEnvironment password("PGPASSWORD", c.pgpassword);
        const DatabaseLogin login = resolve_database_login({}, settings_);
        EXPECT_EQ(login.user, c.user);
        EXPECT_EQ(login.password, c.password);
        EXPECT_EQ(login.refused_file, line);
    }
    ScopedEnvironment user("PGUSER", std::nullopt);
    ScopedEnvironment password("PGPASSWORD", std::nullopt);
    try {
        resolve_database_login({}, settings_);
        ADD_FAILURE() << "read";
    } catch (const storage::StartRefused& refusal) {
        EXPECT_EQ(refusal.what(), line);
    }
}

// libpq's rule for ~/.pgpass: an installed file that every user can read
// is refused while it holds a password. The source tree's file holds the
// test cluster's login only, and may be readable by all.
TEST_F(DatabaseLoginTest, AnInstalledPasswordEveryUserCanReadIsNotRead) {
    ScopedEnvironment user("PGUSER", "env_user");
    ScopedEnvironment password("PGPASSWORD", std::nullopt);
    ScopedEnvironment passfile("PGPASSFILE", (dir_ / "none").string());
    chmod(settings_.path.c_str(), 0644);
    const DatabaseLogin installed = resolve_database_login({}, settings_);
    EXPECT_EQ(installed.password, "");
    EXPECT_EQ(
        installed.refused_file.rfind("the login file " + settings_.path +
                                         " is not read: it holds a password and every user can read it (mode 0644)",
                                     0),
        0u)
        << installed.refused_file;
    const DatabaseLogin development = resolve_database_login({}, {settings_.path, false});
    EXPECT_EQ(development.password, "file pass");
    EXPECT_EQ(development.refused_file, "");
    // Without a password there is nothing to hide.
    write(settings_.path, "user = file_user\n");
    ScopedEnvironment no_user("PGUSER", std::nullopt);
    EXPECT_EQ(resolve_database_login({}, settings_).user, "file_user");
}

class ConnectionTest : public StorageTest {};

TEST_F(ConnectionTest, RetriesWithItsPauseUntilTheDatabaseExists) {
    const std::string name = db_->name() + "_late";
    const std::string secret = "S3cret'pw";
    std::unique_ptr<TestStorage> late;
    std::thread connecting([&] {
        late = std::make_unique<TestStorage>(
            "", name, "", secret, log_.get(),
            storage::Pauses{std::chrono::milliseconds(100), std::chrono::milliseconds(100)});
    });
    // It has tried once and is pausing before the next try.
    const std::string failure = "database \"" + name + "\" does not exist";
    const std::string pause = "reconnect pause 0c\n";
    ASSERT_TRUE(wait_until(std::chrono::minutes(5), [&] {
        return logged().find(failure + "\n" + pause) != std::string::npos;
    })) << logged();
    {
        pqxx::connection admin("dbname=postgres");
        pqxx::nontransaction(admin).exec("CREATE DATABASE " + name);
    }
    connecting.join();
    EXPECT_EQ(late->getValueString("SELECT current_database()"), name);
    late.reset();
    {
        pqxx::connection admin("dbname=postgres");
        pqxx::nontransaction(admin).exec("DROP DATABASE " + name + " WITH (FORCE)");
    }

    const std::string text = logged();
    const std::string connected = "connect to database:  " + name + " \n";
    EXPECT_NE(text.find(failure), std::string::npos) << text;
    EXPECT_NE(text.find(failure + "\n" + pause), std::string::npos) << text;
    EXPECT_EQ(text.rfind(connected), text.size() - connected.size()) << text;
    EXPECT_EQ(text.find(secret), std::string::npos) << "password logged";
}

TEST_F(ConnectionTest, TerminatedBackendRaisesBrokenConnectionUntilReconnected) {
    const int pid = storage_->getValueInt("SELECT pg_backend_pid()");
    rows("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
    EXPECT_THROW(storage_->writeData("INSERT INTO DEFECTS (ID) VALUES (1)"), pqxx::broken_connection);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DEFECTS"), "0");

    storage_->openConnect();
    EXPECT_NE(storage_->getValueInt("SELECT pg_backend_pid()"), pid);
    storage_->writeData("INSERT INTO DEFECTS (ID) VALUES (1)");
    EXPECT_EQ(value("SELECT COUNT(*) FROM DEFECTS"), "1");
    EXPECT_EQ(logged(), "connect to database:  " + db_->name() + " \n");
}

TEST_F(ConnectionTest, SessionThatTurnedReadOnlyIsLostAndANewOneWaitsForWrites) {
    // A primary fenced under a running session: its writes are refused as
    // a lost connection, not as a data error, so the work is repeated.
    storage_->writeData("SET default_transaction_read_only = on");
    const Failure refused = attempt([&] { storage_->writeData("INSERT INTO DEFECTS (ID) VALUES (1)"); });
    EXPECT_EQ(refused.kind, Failure::Kind::lost_connection) << refused.what;
    EXPECT_EQ(refused.sqlstate, "25006");

    // A reconnect finds the server still taking no writes: it waits, as for
    // a server that is down, until the server takes them again.
    const std::string alter = "ALTER DATABASE " + db_->connection().quote_name(db_->name());
    rows(alter + " SET default_transaction_read_only = on");
    std::thread reconnecting([&] { storage_->openConnect(); });
    const bool waited = wait_until(std::chrono::minutes(5), [&] {
        return logged().find("read-only transaction\nreconnect pause ") != std::string::npos;
    });
    rows(alter + " RESET default_transaction_read_only");
    reconnecting.join();
    ASSERT_TRUE(waited) << logged();
    storage_->writeData("INSERT INTO DEFECTS (ID) VALUES (1)");
    EXPECT_EQ(value("SELECT COUNT(*) FROM DEFECTS"), "1");
    const std::string text = logged();
    const std::string connected = "connect to database:  " + db_->name() + " \n";
    EXPECT_EQ(text.rfind(connected), text.size() - connected.size()) << text;
}

TEST_F(ConnectionTest, UserNameWithQuoteBlankAndEqualsSignConnects) {
    const std::string user = "odd user'=x " + db_->name();
    rows("CREATE ROLE " + db_->connection().quote_name(user) + " LOGIN");
    TestStorage odd("", db_->name(), user, "pw 'x'", log_.get());
    EXPECT_EQ(odd.getValueString("SELECT current_user"), user);
    odd.closeConnect();
    // The session owns its scratch table until the server has ended it.
    ASSERT_TRUE(wait_until(std::chrono::minutes(5), [&] {
        return value("SELECT count(*) FROM pg_stat_activity WHERE usename = " + db_->connection().quote(user)) == "0";
    }));
    rows("DROP ROLE " + db_->connection().quote_name(user));
}

}  // namespace
