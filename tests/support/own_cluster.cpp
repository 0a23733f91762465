#include "support/own_cluster.h"

#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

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

OwnCluster::OwnCluster() : bin_(server_programs()) {
    dir_ = make_temp_directory("calc_cluster").string();
    std::filesystem::permissions(dir_, std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                           ~std::filesystem::perms::group_write);
    if (geteuid() == 0 && std::system(("chown postgres '" + dir_ + "'").c_str()) != 0)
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
    if (!run("pg_ctl", "-D '" + dir_ + "/data' -m fast -w stop"))
        throw std::runtime_error("the cluster in " + dir_ + " did not stop");
}

void OwnCluster::start() {
    if (!run("pg_ctl", "-D '" + dir_ + "/data' -l '" + dir_ + "/server.log' -w -o \"-c listen_addresses='' -k '" +
                           dir_ + "' -p " + std::to_string(port_) + " -c fsync=off\" start"))
        throw std::runtime_error("the cluster in " + dir_ + " did not start");
}

std::string OwnCluster::connection_text(const std::string& database) const {
    return "host='" + dir_ + "' port=" + std::to_string(port_) + " dbname='" + database + "'";
}

bool OwnCluster::run(const std::string& program, const std::string& arguments) const {
    // The server refuses to run as root.
    const std::string as_owner = geteuid() == 0 ? "runuser -u postgres -- " : "";
    return std::system((as_owner + bin_ + "/" + program + " " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}
