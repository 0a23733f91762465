#include "support/own_cluster.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "support/process_guardian.h"
#include "support/temp_files.h"

namespace {

// The bin directory of the newest PostgreSQL installed.
std::string server_programs() {
    if (const char* bin = std::getenv("PG_BIN")) return bin;
    std::string newest;
    int newest_version = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql")) {
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > newest_version && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            newest_version = version;
            newest = (entry.path() / "bin").string();
        }
    }
    if (newest.empty()) throw std::runtime_error("PostgreSQL server programs not found");
    return newest;
}

}  // namespace

OwnCluster::OwnCluster(std::string settings, std::string environment)
    : bin_(server_programs()), settings_(std::move(settings)), environment_(std::move(environment)) {
    dir_ = guarded_temp_directory("calc_cluster").string();
    std::filesystem::permissions(dir_, std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                           ~std::filesystem::perms::group_write);
    if (geteuid() == 0 && guarded_system("chown postgres '" + dir_ + "'") != 0)
        throw std::runtime_error("cannot hand " + dir_ + " to postgres");
    port_ = 20000 + static_cast<int>(std::random_device()() % 20000);
    const char* user = std::getenv("PGUSER");
    if (!run("initdb", "-D '" + dir_ + "/data' -A trust --no-sync" + (user ? std::string(" -U ") + user : "")))
        throw std::runtime_error("initdb failed in " + dir_);
    start();
}

OwnCluster::~OwnCluster() {
    run("pg_ctl", "-D '" + dir_ + "/data' -m immediate stop");
    std::filesystem::remove_all(dir_);
}

void OwnCluster::stop() {
    if (!run("pg_ctl", "-D '" + dir_ + "/data' -m fast -w -t 300 stop"))
        throw std::runtime_error("the cluster in " + dir_ + " did not stop");
}

void OwnCluster::start() {
    if (!run("pg_ctl", "-D '" + dir_ + "/data' -l '" + dir_ +
                           "/server.log' -w -t 300 -o \"-c listen_addresses='' -k '" + dir_ + "' -p " +
                           std::to_string(port_) + " -c fsync=off " + settings_ + "\" start"))
        throw std::runtime_error("the cluster in " + dir_ + " did not start");
}

void OwnCluster::require_passwords() {
    const char* owner = std::getenv("PGUSER");
    // Read by the server at its start: it asks for passwords once it accepts connections again.
    stop();
    std::ofstream(dir_ + "/data/pg_hba.conf", std::ios::trunc)
        << "local all " << (owner != nullptr ? owner : "all") << " trust\n"
        << "local all all scram-sha-256\n";
    start();
}

void OwnCluster::start_as_standby() {
    std::ofstream(dir_ + "/data/standby.signal");
    if (geteuid() == 0 && guarded_system("chown postgres '" + dir_ + "/data/standby.signal'") != 0)
        throw std::runtime_error("cannot hand standby.signal to postgres");
    const std::string plain = settings_;
    settings_ += " -c hot_standby=off";
    start();
    settings_ = plain;
}

void OwnCluster::promote() {
    if (!run("pg_ctl", "-D '" + dir_ + "/data' -w -t 300 promote"))
        throw std::runtime_error("the standby in " + dir_ + " was not promoted");
}

std::string OwnCluster::server_log() const { return read_file(dir_ + "/server.log"); }

std::string OwnCluster::connection_text(const std::string& database) const {
    return "host='" + dir_ + "' port=" + std::to_string(port_) + " dbname='" + database + "'";
}

bool OwnCluster::run(const std::string& program, const std::string& arguments) const {
    // The server refuses to run as root.
    const std::string as_owner = geteuid() == 0 ? "runuser -u postgres -- " : "";
    const std::string environment = environment_.empty() ? "" : "env " + environment_ + " ";
    return guarded_system(as_owner + environment + bin_ + "/" + program + " " + arguments + " >/dev/null 2>&1") == 0;
}
