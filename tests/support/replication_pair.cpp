#include "support/replication_pair.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "support/process_guardian.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// The server binaries of the newest installed PostgreSQL.
std::string server_binaries() {
    std::string newest;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql"))
        if (std::filesystem::exists(entry.path() / "bin" / "initdb") && entry.path().string() > newest)
            newest = entry.path().string();
    if (newest.empty()) throw std::runtime_error("PostgreSQL server binaries not found");
    return newest + "/bin/";
}

// The servers refuse to run as root: commands run as postgres then.
std::string as_owner(const std::string& command) {
    return getuid() == 0 ? "runuser -u postgres -- " + command : command;
}

std::string owner() {
    if (getuid() == 0) return "postgres";
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "postgres";
}

int free_port() {
    static std::mt19937 random(static_cast<unsigned>(getpid()));
    return 40000 + static_cast<int>(random() % 20000);
}

// How long the servers may take for what the pair waits on, on a machine
// as busy as it may be.
constexpr std::chrono::minutes kPatience{5};

// Whether the process `pid` has SIGQUIT pending (a stopped process keeps
// the signals sent to it until it runs again).
bool quit_pending(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0)
            if (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGQUIT - 1))) return true;
    // A process that is gone has nothing left to send.
    return !status.is_open() && !std::filesystem::exists("/proc/" + std::to_string(pid));
}

}  // namespace

ReplicationPair::ReplicationPair(Commits commits, const std::string& database)
    : dir_(guarded_temp_directory("calc_replication")),
      database_(database),
      primary_port_(free_port()),
      standby_port_(primary_port_ + 1) {
    std::filesystem::permissions(dir_, std::filesystem::perms::all);
    const std::string bin = server_binaries();
    const std::string primary = (dir_ / "primary").string();
    const std::string standby = (dir_ / "standby").string();
    run(as_owner(bin + "initdb -D " + primary + " -U " + owner() + " -A trust --no-sync > " + dir_.string() +
                 "/initdb.log 2>&1"));
    run(as_owner(bin + "pg_ctl -D " + primary + " -l " + dir_.string() +
                 "/primary.log -w -o \"-c listen_addresses='' -k " + dir_.string() + " -p " +
                 std::to_string(primary_port_) +
                 " -c wal_level=replica -c max_wal_senders=4 -c fsync=off\" -t 300 start > /dev/null"));
    {
        pqxx::connection admin(server_text(primary_port_, "postgres"));
        pqxx::nontransaction(admin).exec("CREATE DATABASE " + database_);
    }
    run(as_owner(bin + "pg_basebackup -D " + standby + " -R -X stream -c fast -h " + dir_.string() + " -p " +
                 std::to_string(primary_port_) + " -U " + owner() + " > " + dir_.string() + "/basebackup.log 2>&1"));
    // The WAL receiver names itself for the primary's synchronous standby list.
    std::ofstream(standby + "/postgresql.auto.conf", std::ios::app)
        << "primary_conninfo = 'host=" << dir_.string() << " port=" << primary_port_ << " user=" << owner()
        << " application_name=standby'\n";
    run(as_owner(bin + "pg_ctl -D " + standby + " -l " + dir_.string() +
                 "/standby.log -w -o \"-c listen_addresses='' -k " + dir_.string() + " -p " +
                 std::to_string(standby_port_) + " -c fsync=off\" -t 300 start > /dev/null"));
    if (commits == Commits::synchronous) {
        // Only now: a synchronous primary would wait for the standby with
        // every commit, also while the standby is being made.
        pqxx::connection admin(server_text(primary_port_, "postgres"));
        pqxx::nontransaction(admin).exec("ALTER SYSTEM SET synchronous_standby_names = 'standby'");
        pqxx::nontransaction(admin).exec("SELECT pg_reload_conf()");
    }
    wait_for_standby(commits == Commits::synchronous);
}

ReplicationPair::~ReplicationPair() {
    const std::string bin = server_binaries();
    if (held_sender_ != 0) kill(held_sender_, SIGCONT);
    for (const char* server : {"primary", "standby"})
        guarded_system(as_owner(bin + "pg_ctl -D " + (dir_ / server).string() + " -m immediate stop > /dev/null 2>&1"));
    std::filesystem::remove_all(dir_);
}

std::string ReplicationPair::server_text(int port, const std::string& database) const {
    return "host=" + dir_.string() + " port=" + std::to_string(port) + " user=" + owner() + " dbname=" + database;
}

void ReplicationPair::run(const std::string& command) const {
    if (guarded_system(command) != 0) throw std::runtime_error("failed: " + command);
}

void ReplicationPair::wait_for_standby(bool synchronous) const {
    const std::string condition = synchronous ? "state = 'streaming' AND sync_state = 'sync'" : "state = 'streaming'";
    pqxx::connection primary(server_text(primary_port_, "postgres"));
    if (!wait_until(kPatience, [&] {
            return pqxx::nontransaction(primary)
                       .exec("SELECT count(*) FROM pg_stat_replication WHERE application_name = 'standby' AND " +
                             condition)[0][0]
                       .as<int>() == 1;
        }))
        throw std::runtime_error("the standby does not stream from the primary");
}

void ReplicationPair::copy_from(const std::string& source) {
    run("pg_dump --no-owner '" + source + "' | psql -q -v ON_ERROR_STOP=1 '" + server_text(primary_port_, database_) +
        "' > /dev/null");
    wait_for_replay();
}

void ReplicationPair::load(const std::string& sql) {
    {
        pqxx::connection primary(server_text(primary_port_, database_));
        pqxx::work plant(primary);
        plant.exec(sql);
        plant.commit();
    }
    wait_for_replay();
}

void ReplicationPair::wait_for_replay() {
    pqxx::connection primary(server_text(primary_port_, database_));
    const std::string position = pqxx::nontransaction(primary).exec("SELECT pg_current_wal_lsn()")[0][0].c_str();
    pqxx::connection standby(server_text(standby_port_, database_));
    if (!wait_until(kPatience, [&] {
            return pqxx::nontransaction(standby)
                .exec("SELECT pg_last_wal_replay_lsn() >= '" + position + "'::pg_lsn")[0][0]
                .as<bool>();
        }))
        throw std::runtime_error("the standby does not replay what the primary committed");
}

std::string ReplicationPair::hosts() const { return dir_.string() + "," + dir_.string(); }

std::string ReplicationPair::ports() const {
    return std::to_string(primary_port_) + "," + std::to_string(standby_port_);
}

pqxx::connection ReplicationPair::writer() {
    return pqxx::connection(failed_over_ ? server_text(standby_port_, database_)
                                         : server_text(primary_port_, database_));
}

void ReplicationPair::hold_wal_sender() {
    // What the primary has committed so far still reaches the standby.
    wait_for_replay();
    pqxx::connection primary(server_text(primary_port_, "postgres"));
    held_sender_ = pqxx::nontransaction(primary)
                       .exec("SELECT pid FROM pg_stat_replication WHERE application_name = 'standby'")[0][0]
                       .as<pid_t>();
    if (kill(held_sender_, SIGSTOP) != 0) throw std::runtime_error("cannot stop the WAL sender");
}

void ReplicationPair::stop_primary() {
    const std::string bin = server_binaries();
    const std::string primary = (dir_ / "primary").string();
    run(as_owner(bin + "pg_ctl -D " + primary + " -m immediate -W stop > /dev/null"));
    if (held_sender_ != 0) {
        // Once the server has told it to quit, a held WAL sender quits the
        // moment it runs again, before it sends anything.
        if (!wait_until(kPatience, [&] { return quit_pending(held_sender_); }))
            throw std::runtime_error("the held WAL sender was not told to quit");
        kill(held_sender_, SIGCONT);
        held_sender_ = 0;
    }
    if (!wait_until(kPatience, [&] { return !std::filesystem::exists(primary + "/postmaster.pid"); }))
        throw std::runtime_error("the primary does not stop");
    // The WAL receiver has seen the connection end, and everything it
    // received is replayed.
    pqxx::connection standby = standby_reader();
    if (!wait_until(kPatience, [&] {
            return pqxx::nontransaction(standby)
                .exec("SELECT NOT EXISTS (SELECT 1 FROM pg_stat_wal_receiver) AND "
                      "pg_last_wal_replay_lsn() >= pg_last_wal_receive_lsn()")[0][0]
                .as<bool>();
        }))
        throw std::runtime_error("the standby does not replay what it received");
}

pqxx::connection ReplicationPair::standby_reader() { return pqxx::connection(server_text(standby_port_, database_)); }

void ReplicationPair::promote() {
    run(as_owner(server_binaries() + "pg_ctl -D " + (dir_ / "standby").string() + " -w -t 300 promote > /dev/null"));
    failed_over_ = true;
}
