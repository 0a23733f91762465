// A PostgreSQL cluster of a test's own, which the test may stop and start
// again without disturbing the tests that share the harness's server: made
// by initdb in a temporary directory, its server listening on a Unix socket
// there, owned by the harness's user (postgres when the tests run as root).
// Its server runs under the test's guardian: it ends with the test process
// however that ends.
#pragma once

#include <filesystem>
#include <string>

class OwnCluster {
public:
    // Made and started; std::runtime_error when either fails. `settings`
    // adds server settings ("-c name=value ..."), `environment` variables of
    // the server's ("NAME=value ...").
    explicit OwnCluster(std::string settings = {}, std::string environment = {});
    // Stopped at once and removed.
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    // A fast shutdown: the server ends every session (57P01) and stops.
    void stop();
    // Started again; returns once it accepts connections.
    void start();
    // Restarted so that a login over the socket asks every role but the
    // owner for its password (scram-sha-256).
    void require_passwords();
    // Started (after stop) as a standby without hot standby, which answers
    // every connection that it is not accepting connections (57P03) until
    // it is promoted.
    void start_as_standby();
    // The standby promoted; returns once it accepts writes.
    void promote();

    const std::string& socket_directory() const { return dir_; }
    int port() const { return port_; }
    // What the server has logged so far.
    std::string server_log() const;
    // libpq connection text of one of its databases.
    std::string connection_text(const std::string& database) const;

private:
    // Runs a server program as the cluster's owner; false when it failed.
    bool run(const std::string& program, const std::string& arguments) const;

    std::string bin_;
    std::string settings_;
    std::string environment_;
    std::string dir_;
    int port_ = 0;
};
