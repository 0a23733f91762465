// A PostgreSQL cluster of a test's own, which the test may stop and start
// again without disturbing the tests that share the harness's server: made
// by initdb in a temporary directory, its server listening on a Unix socket
// there, owned by the harness's user (postgres when the tests run as root).
#pragma once

#include <filesystem>
#include <string>

class OwnCluster {
public:
    // Made and started; std::runtime_error when either fails.
    OwnCluster();
    // Stopped at once and removed.
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    // A fast shutdown: the server ends every session (57P01) and stops.
    void stop();
    // Started again; returns once it accepts connections.
    void start();

    const std::string& socket_directory() const { return dir_; }
    int port() const { return port_; }
    // libpq connection text of one of its databases.
    std::string connection_text(const std::string& database) const;

private:
    // Runs a server program as the cluster's owner; false when it failed.
    bool run(const std::string& program, const std::string& arguments) const;

    std::string bin_;
    std::string dir_;
    int port_ = 0;
};
