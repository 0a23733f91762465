// A PostgreSQL primary and a streaming standby of its own, made for one
// test on this machine: the primary by initdb, the standby by
// pg_basebackup -R from it, each listening only on a Unix socket in a
// temporary directory. The standby's WAL receiver names itself "standby",
// so that a synchronous primary waits for it; an asynchronous one does not.
// Both servers are stopped and their directories removed at the end, or
// by the test's guardian when the test process ends first.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include <pqxx/pqxx>

class ReplicationPair {
public:
    enum class Commits { synchronous, asynchronous };

    // Starts the primary with an empty database `database`, and the standby
    // from it.
    ReplicationPair(Commits commits, const std::string& database);
    ~ReplicationPair();
    ReplicationPair(const ReplicationPair&) = delete;
    ReplicationPair& operator=(const ReplicationPair&) = delete;

    // Another database (libpq connection text), tables and rows, copied
    // into the primary's; SQL run there; each until the standby has
    // replayed it.
    void copy_from(const std::string& source);
    void load(const std::string& sql);
    // libpq's host and port lists that name both servers, the primary first.
    std::string hosts() const;
    std::string ports() const;

    // A connection to the database on the server that accepts writes now.
    pqxx::connection writer();
    // Once the standby has replayed what the primary committed so far, the
    // WAL sender is stopped and sends nothing more: commits on the primary
    // from now on reach only the primary (async) until it is stopped.
    void hold_wal_sender();
    // The primary stopped at once (no shutdown checkpoint, nothing more
    // sent); returns once the standby has replayed all it received.
    void stop_primary();
    // A connection to the database on the standby, read-only until it is
    // promoted.
    pqxx::connection standby_reader();
    // The standby promoted; returns when it accepts writes.
    void promote();

private:
    std::string server_text(int port, const std::string& database) const;
    void run(const std::string& command) const;
    void wait_for_standby(bool synchronous) const;
    void wait_for_replay();

    std::filesystem::path dir_;
    std::string database_;
    int primary_port_;
    int standby_port_;
    bool failed_over_ = false;
    pid_t held_sender_ = 0;
};
