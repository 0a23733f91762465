#include "support/auto_failover_formation.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "support/process_guardian.h"
#include "support/tcp_ports.h"
#include "support/temp_files.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// Generous: the formation comes up on machines loaded by other work.
constexpr auto kComingUp = 180s;
constexpr auto kPoll = 100ms;

// The monitor's settings: health checks every second, a node whose checks
// fail and that has not reported for 5 s is lost, and a lost primary is
// given 5 s to demote itself before its standby is promoted.
const char* const kMonitorSettings[] = {
    "pgautofailover.health_check_period = 1000",
    "pgautofailover.health_check_retry_delay = 1000",
    "pgautofailover.node_considered_unhealthy_timeout = 5000",
    "pgautofailover.primary_demote_timeout = 5000",
};
// Below the monitor's demote timeout: a primary cut off from the monitor
// and its standby stops taking writes before the standby is promoted.
const char* const kNetworkPartitionTimeout = "3";

// The bin directory of the PostgreSQL for which pg_auto_failover's
// extension is installed.
std::string auto_failover_programs() {
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql"))
        if (std::filesystem::exists(entry.path() / "lib" / "pgautofailover.so") &&
            std::filesystem::exists(entry.path() / "bin" / "pg_ctl"))
            return (entry.path() / "bin").string();
    throw std::runtime_error("pg_auto_failover is not installed (the postgresql-NN-auto-failover package)");
}

// The servers refuse to run as root: they run as postgres then.
bool as_root() { return geteuid() == 0; }

std::string owner() {
    if (as_root()) return "postgres";
    const passwd* user = getpwuid(geteuid());
    return user != nullptr ? user->pw_name : "postgres";
}

std::string node_name(int node) { return "node" + std::to_string(node + 1); }

// The end of a log file, for error messages.
std::string log_tail(const std::filesystem::path& path) {
    const std::string text = read_file(path);
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

// Whether the process lives: neither gone nor a zombie left to be reaped.
bool alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto name_end = line.rfind(')');
    return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] != 'Z';
}

// Raises std::runtime_error with the end of its log when the pg_autoctl
// `leader` has ended.
void running(pid_t leader, const std::filesystem::path& log) {
    if (!alive(leader)) throw std::runtime_error("pg_autoctl ended:\n" + log_tail(log));
}

// The processes whose parent is `parent` (none for 0).
std::vector<pid_t> children(pid_t parent) {
    std::vector<pid_t> found;
    if (parent == 0) return found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // After the name in parentheses: the state, then the parent.
        const auto name_end = line.rfind(')');
        if (name_end == std::string::npos || name_end + 4 >= line.size()) continue;
        if (std::atoi(line.c_str() + name_end + 4) == parent) found.push_back(std::stoi(name));
    }
    return found;
}

// A server killed at once leaves its shared-memory segment behind; its id
// is the last word of postmaster.pid's seventh line.
void remove_shared_memory(const std::filesystem::path& data) {
    std::ifstream pid_file(data / "postmaster.pid");
    std::string line;
    for (int number = 1; number <= 7 && std::getline(pid_file, line); ++number)
        if (number == 7) {
            const auto last = line.find_last_of(' ');
            const int id = std::atoi(line.c_str() + (last == std::string::npos ? 0 : last + 1));
            if (id > 0) shmctl(id, IPC_RMID, nullptr);
        }
}

// The single text answer of a query; empty when there is none or the
// server cannot be reached.
std::string answer(const std::string& connection_text, const std::string& sql) {
    try {
        pqxx::connection db(connection_text);
        const pqxx::result rows = pqxx::nontransaction(db).exec(sql);
        return rows.empty() || rows[0][0].is_null() ? std::string() : rows[0][0].c_str();
    } catch (const std::exception&) {
        return std::string();
    }
}

// Runs the statements, then reloads the server's configuration, until they
// all succeed in one session: a server that pg_autoctl has just made may
// still be restarted.
bool settled(const std::string& connection_text, const std::vector<std::string>& statements) {
    return wait_until(
        kComingUp,
        [&] {
            try {
                pqxx::connection db(connection_text);
                for (const std::string& statement : statements) pqxx::nontransaction(db).exec(statement);
                pqxx::nontransaction(db).exec("SELECT pg_reload_conf()");
                return true;
            } catch (const std::exception&) {
                return false;
            }
        },
        kPoll);
}

}  // namespace

AutoFailoverFormation::AutoFailoverFormation(const std::string& database)
    : dir_(guarded_temp_directory("calc_auto_failover")),
      bin_(auto_failover_programs()),
      database_(database),
      monitor_port_(free_tcp_port()),
      node_ports_{free_tcp_port(), free_tcp_port()} {
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
    try {
        if (as_root()) {
            const passwd* postgres = getpwnam("postgres");
            if (postgres == nullptr || chown(dir_.c_str(), postgres->pw_uid, postgres->pw_gid) != 0)
                throw std::runtime_error("cannot hand " + dir_.string() + " to postgres");
        }
        start_monitor();
        start_node(0, "single");
        // Nothing is lost when a process is killed, only when the machine is.
        if (!settled(connection_text(0), {"ALTER SYSTEM SET fsync = off"}))
            throw std::runtime_error("node1 takes no settings:\n" + log_tail(dir_ / "node1.log"));
    } catch (...) {
        tear_down();
        throw;
    }
}

AutoFailoverFormation::~AutoFailoverFormation() { tear_down(); }

void AutoFailoverFormation::tear_down() {
    for (Group& node : nodes_) kill_group(node);
    kill_group(monitor_);
    for (const char* data : {"monitor", "node1", "node2"}) remove_shared_memory(dir_ / data);
    std::filesystem::remove_all(dir_);
}

void AutoFailoverFormation::copy_from(const std::string& source) {
    // The formation may still be settling, its pg_autoctl restarting the
    // server under the copy ("terminating connection due to administrator
    // command"): the copy waits until the monitor sees every node at its
    // goal state, runs in one transaction, and is repeated when it was cut.
    const std::string copy =
        "pg_dump --no-owner '" + source + "' | psql -q -1 -v ON_ERROR_STOP=1 '" + connection_text(0) + "' > /dev/null";
    const std::string unsettled = "SELECT count(*) FROM pgautofailover.node WHERE goalstate <> reportedstate";
    const bool copied = wait_until(
        kComingUp, [&] { return answer(monitor_text(), unsettled) == "0" && guarded_system(copy) == 0; }, kPoll);
    if (!copied) throw std::runtime_error("failed: " + copy + "\n" + monitor_report());
}

void AutoFailoverFormation::load(const std::string& sql) {
    pqxx::connection node(connection_text(0));
    pqxx::work work(node);
    work.exec(sql);
    work.commit();
}

void AutoFailoverFormation::start_standby() { start_node(1, "secondary"); }

std::string AutoFailoverFormation::hosts() const { return "127.0.0.1,127.0.0.1"; }

std::string AutoFailoverFormation::ports() const {
    return std::to_string(node_ports_[0]) + "," + std::to_string(node_ports_[1]);
}

std::filesystem::path AutoFailoverFormation::service_file(const std::string& service) const {
    const std::filesystem::path path = dir_ / "pg_service.conf";
    std::ofstream(path) << "[" << service << "]\nhost=" << hosts() << "\nport=" << ports()
                        << "\ntarget_session_attrs=read-write\n"
                           "keepalives_idle=10\nkeepalives_interval=5\nkeepalives_count=3\ntcp_user_timeout=30000\n";
    return path;
}

std::string AutoFailoverFormation::connection_text(int node) const {
    return "host=127.0.0.1 port=" + std::to_string(node_ports_.at(node)) + " dbname=" + database_ + " user=" + owner();
}

int AutoFailoverFormation::primary() {
    const std::string name =
        answer(monitor_text(), "SELECT nodename FROM pgautofailover.node WHERE goalstate = reportedstate "
                               "AND reportedstate IN ('single', 'wait_primary', 'primary')");
    for (int node = 0; node < 2; ++node)
        if (name == node_name(node)) return node;
    throw std::runtime_error("the monitor reports no primary:\n" + monitor_report());
}

bool AutoFailoverFormation::accepts_writes(int node) const {
    // libpq judges a session by the settings its server process started
    // with; one started just before pg_autoctl made the promoted node
    // read-only may pass and turn read-only at its first statement.
    return answer(connection_text(node) + " target_session_attrs=read-write connect_timeout=10",
                  "SELECT NOT pg_is_in_recovery() AND current_setting('transaction_read_only') = 'off'") == "t";
}

bool AutoFailoverFormation::order_failover() {
    // Taken once the monitor no longer assigns the primary its state; the
    // command's own status is no sign: it may log an error of its report
    // after the order went through.
    const std::string goal =
        "SELECT goalstate FROM pgautofailover.node WHERE nodename = '" + node_name(primary()) + "'";
    const auto taken = [&] {
        const std::string assigned = answer(monitor_text(), goal);
        return !assigned.empty() && assigned != "primary";
    };
    return wait_until(
        kComingUp,
        [&] {
            if (taken()) return true;
            Group order = start("failover", {"perform", "failover", "--pgdata", (dir_ / "monitor").string(),
                                             "--formation", "default", "--group", "0", "--wait", "0"});
            if (!order.leader.wait_status(kComingUp)) kill_group(order);
            return taken();
        },
        kPoll);
}

void AutoFailoverFormation::kill_node(int node) { kill_group(nodes_.at(node)); }

std::string AutoFailoverFormation::monitor_report() {
    try {
        pqxx::connection monitor(monitor_text());
        pqxx::nontransaction query(monitor);
        std::string report = "nodes:\n";
        for (const auto& row : query.exec("SELECT format('%s port %s: %s, assigned %s, health %s', nodename, "
                                          "nodeport, reportedstate, goalstate, health) FROM pgautofailover.node "
                                          "ORDER BY nodeid"))
            report += "  " + std::string(row[0].c_str()) + "\n";
        report += "events:\n";
        for (const auto& row : query.exec("SELECT * FROM (SELECT format('%s %s', eventtime, description) AS line, "
                                          "eventid FROM pgautofailover.event ORDER BY eventid DESC LIMIT 20) AS recent "
                                          "ORDER BY eventid"))
            report += "  " + std::string(row[0].c_str()) + "\n";
        return report + logs();
    } catch (const std::exception& e) {
        return std::string("the monitor cannot be asked: ") + e.what() + "\n" + logs();
    }
}

std::string AutoFailoverFormation::logs() const {
    std::string logs;
    for (const std::string& name : {node_name(0), node_name(1), std::string("failover")}) {
        const std::filesystem::path log = dir_ / (name + ".log");
        if (std::filesystem::exists(log)) logs += name + ".log, its end:\n" + log_tail(log);
    }
    return logs;
}

std::vector<std::string> AutoFailoverFormation::command(const std::vector<std::string>& arguments) const {
    std::vector<std::string> words;
    if (as_root()) words = {"runuser", "-u", "postgres", "--"};
    // Neither the harness's server nor the user's own pg_autoctl files.
    for (const char* word : {"env", "-u", "PGHOST", "-u", "PGPORT", "-u", "PGUSER", "-u", "PGDATABASE", "-u",
                             "PGSERVICE", "-u", "PGSERVICEFILE", "-u", "PGPASSWORD", "-u", "PG_AUTOCTL_MONITOR"})
        words.emplace_back(word);
    words.push_back("XDG_CONFIG_HOME=" + (dir_ / "config").string());
    words.push_back("XDG_DATA_HOME=" + (dir_ / "state").string());
    words.emplace_back("pg_autoctl");
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

AutoFailoverFormation::Group AutoFailoverFormation::start(const std::string& name,
                                                          const std::vector<std::string>& arguments) const {
    const std::string log = (dir_ / (name + ".log")).string();
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) throw std::runtime_error("cannot start pg_autoctl " + name + ": no log " + log);
    Launch launch;
    launch.arguments = command(arguments);
    launch.output = launch.errors = out;
    launch.own_group = true;
    GuardedProcess leader;
    try {
        leader = start_guarded(launch);
    } catch (...) {
        close(out);
        throw;
    }
    close(out);
    return Group{std::move(leader), dir_ / name};
}

bool AutoFailoverFormation::run(const std::string& name, const std::vector<std::string>& arguments) const {
    const int status = start(name, arguments).leader.wait_status();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void AutoFailoverFormation::start_monitor() {
    monitor_ = start("monitor", {"create", "monitor", "--pgdata", (dir_ / "monitor").string(), "--pgport",
                                 std::to_string(monitor_port_), "--hostname", "127.0.0.1", "--auth", "trust",
                                 "--no-ssl", "--pgctl", bin_ + "/pg_ctl", "--run"});
    const bool up = wait_until(
        kComingUp,
        [&] {
            running(monitor_.leader.pid(), dir_ / "monitor.log");
            return answer(monitor_text(),
                          "SELECT count(*) FROM pgautofailover.formation WHERE formationid = 'default'") == "1";
        },
        kPoll);
    std::vector<std::string> settings;
    for (const char* setting : kMonitorSettings) settings.push_back(std::string("ALTER SYSTEM SET ") + setting);
    if (!up || !settled(monitor_text(), settings))
        throw std::runtime_error("the monitor did not come up:\n" + log_tail(dir_ / "monitor.log"));
}

void AutoFailoverFormation::start_node(int node, const std::string& state) {
    const std::string name = node_name(node);
    const std::string data = (dir_ / name).string();
    // Made, configured, and only then run: `pg_autoctl config set` rewrites
    // the configuration file in place, and a running pg_autoctl that reads
    // it meanwhile (its reload, a service restarted) may take in half a
    // file and lose its monitor for good.
    Group made = start(name, {"create",
                              "postgres",
                              "--pgdata",
                              data,
                              "--pgport",
                              std::to_string(node_ports_[node]),
                              "--hostname",
                              "127.0.0.1",
                              "--name",
                              name,
                              "--auth",
                              "trust",
                              "--no-ssl",
                              "--pgctl",
                              bin_ + "/pg_ctl",
                              "--monitor",
                              "postgres://autoctl_node@127.0.0.1:" + std::to_string(monitor_port_) +
                                  "/pg_auto_failover?sslmode=disable",
                              "--dbname",
                              database_});
    std::optional<int> made_status;
    const bool created = wait_until(
        kComingUp,
        [&] {
            // A base backup waits for a checkpoint of the primary, which the
            // primary spreads over minutes unless asked to hurry.
            if (node == 1) answer(connection_text(0), "CHECKPOINT");
            made_status = made.leader.wait_status(std::chrono::milliseconds(0));
            return made_status.has_value();
        },
        kPoll);
    if (!created || !WIFEXITED(*made_status) || WEXITSTATUS(*made_status) != 0) {
        if (!created) kill_group(made);
        throw std::runtime_error("pg_autoctl create postgres failed for " + name + ":\n" +
                                 log_tail(dir_ / (name + ".log")) + monitor_report());
    }
    configure_node(node);

    nodes_[node] = start(name, {"run", "--pgdata", data});
    const std::string reached = "SELECT count(*) FROM pgautofailover.node WHERE goalstate = reportedstate AND "
                                "(nodename, reportedstate::text) IN (('" +
                                name + "', '" + state + "')" + (node == 1 ? ", ('node1', 'primary'))" : ")");
    const int expected = node == 1 ? 2 : 1;
    const bool up = wait_until(
        kComingUp,
        [&] {
            running(nodes_[node].leader.pid(), dir_ / (name + ".log"));
            if (node == 1) answer(connection_text(0), "CHECKPOINT");
            return answer(monitor_text(), reached) == std::to_string(expected);
        },
        kPoll);
    if (!up)
        throw std::runtime_error(name + " did not reach " + state + ":\n" + log_tail(dir_ / (name + ".log")) +
                                 monitor_report());
}

void AutoFailoverFormation::configure_node(int node) const {
    if (!run("config", {"config", "set", "--pgdata", (dir_ / node_name(node)).string(),
                        "timeout.network_partition_timeout", kNetworkPartitionTimeout}))
        throw std::runtime_error("pg_autoctl config set failed:\n" + log_tail(dir_ / "config.log"));
}

std::string AutoFailoverFormation::monitor_text() const {
    return "host=127.0.0.1 port=" + std::to_string(monitor_port_) + " dbname=pg_auto_failover user=" + owner();
}

void AutoFailoverFormation::kill_group(Group& group) {
    if (group.leader.pid() == 0) return;
    std::ifstream pid_file(group.data / "postmaster.pid");
    pid_t server = 0;
    if (!(pid_file >> server) || !alive(server)) server = 0;
    // Held still, the server starts no process while its children are
    // listed: the monitor's health-check worker leaves the process group.
    if (server != 0) kill(server, SIGSTOP);
    std::vector<pid_t> processes = children(server);
    // Every process of the group: pg_autoctl, its services and the server
    // with its backends.
    kill(-group.leader.pid(), SIGKILL);
    group.leader.wait_status();
    if (server != 0) processes.push_back(server);
    for (const pid_t process : processes) kill(process, SIGKILL);
    for (const pid_t process : processes)
        wait_until(
            60s, [&] { return !alive(process); }, kPoll);
    group.leader = GuardedProcess();
}
