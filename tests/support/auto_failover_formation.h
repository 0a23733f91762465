// A highly available PostgreSQL of its own for one test, run by Debian's
// pg_auto_failover (pg_autoctl): a monitor and two nodes on this machine,
// each on a TCP port of 127.0.0.1, the nodes replicating synchronously once
// both run. Every pg_autoctl runs as a process group of its own under the
// test's guardian (as postgres when the tests run as root), with its
// configuration and state in the formation's temporary directory; all are
// killed and the directory removed at the end, or by the guardian when the
// test process ends first.
//
// The monitor notices a lost node within seconds, not the default 20 s,
// and waits 5 s, not 30 s, for a lost primary to demote itself; the nodes
// demote themselves after 3 s without the monitor and a standby, so that
// the monitor's wait still covers theirs.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <pqxx/pqxx>

#include "support/process_guardian.h"

class AutoFailoverFormation {
public:
    // The monitor and the first node, a primary without a standby yet,
    // holding an empty database `database`; std::runtime_error when either
    // does not come up.
    explicit AutoFailoverFormation(const std::string& database);
    ~AutoFailoverFormation();
    AutoFailoverFormation(const AutoFailoverFormation&) = delete;
    AutoFailoverFormation& operator=(const AutoFailoverFormation&) = delete;

    // Another database (libpq connection text), tables and rows, copied
    // into the first node's once the formation has settled, in one
    // transaction, again when the formation cut it; SQL run there. Before
    // start_standby, so that the standby's base backup carries them.
    void copy_from(const std::string& source);
    void load(const std::string& sql);
    // The second node, made from the first by pg_autoctl; returns once the
    // monitor reports a primary and a secondary.
    void start_standby();

    // libpq's host and port lists naming both nodes.
    std::string hosts() const;
    std::string ports() const;
    // A connection service file (PGSERVICEFILE) whose section `service`
    // names both nodes with target session "read-write", and TCP keepalives
    // and a user timeout that notice a lost peer within half a minute.
    std::filesystem::path service_file(const std::string& service) const;
    // libpq connection text of the database on node 0 or 1.
    std::string connection_text(int node) const;
    // The node the monitor reports as the primary.
    int primary();
    // Whether the node takes writes: a session of libpq's target_session_attrs
    // "read-write" opens, and its first statement finds the node out of
    // recovery and not read-only.
    bool accepts_writes(int node) const;

    // `pg_autoctl perform failover`, repeated until the monitor takes it:
    // the monitor refuses one unless it sees both nodes settled at primary
    // and secondary, and on a loaded machine a node may be between two
    // reports. Whether the monitor took it within the formation's waits.
    bool order_failover();
    // The node's pg_autoctl and its PostgreSQL server killed at once
    // (SIGKILL), as when its machine is lost.
    void kill_node(int node);

    // The monitor's view (nodes and recent events) and the end of each
    // node's pg_autoctl log and of the failover orders' log, for failure
    // messages.
    std::string monitor_report();

private:
    struct Group {
        GuardedProcess leader;
        std::filesystem::path data;
    };

    // A pg_autoctl command with the formation's environment, as the
    // servers' owner, waited for (whether it succeeded) or started as a
    // process group.
    bool run(const std::string& name, const std::vector<std::string>& arguments) const;
    Group start(const std::string& name, const std::vector<std::string>& arguments) const;
    std::vector<std::string> command(const std::vector<std::string>& arguments) const;
    // Starts the monitor with the tests' settings.
    void start_monitor();
    // Makes node `node`, configures it, runs it and waits until the monitor
    // reports `state` for it.
    void start_node(int node, const std::string& state);
    // The node's pg_autoctl settings for the tests' short timeouts, set
    // while no pg_autoctl runs for it.
    void configure_node(int node) const;
    std::string monitor_text() const;
    std::string logs() const;
    void kill_group(Group& group);
    // Every process killed, the directory removed.
    void tear_down();

    std::filesystem::path dir_;
    std::string bin_;
    std::string database_;
    int monitor_port_ = 0;
    std::array<int, 2> node_ports_{};
    Group monitor_;
    std::array<Group, 2> nodes_;
};
