// Connection, reconnection, units of work and the round trips of every
// statement.
#include <csignal>
#include <stdexcept>
#include <thread>

#include "storage/WorkPostgreSQL.h"
#include "storage/database_login.h"

namespace {

// The connection's own scratch table, of the shape of the shared table
// result_temp (db/schema.sql), which it shadows for this session. It is
// emptied at every commit, so rows of a job that failed midway never
// outlive their transaction.
const char* const kScratchTable =
    "CREATE TEMPORARY TABLE result_temp (v_id integer, receipt_date timestamp without time zone, "
    "value double precision) ON COMMIT DELETE ROWS";

// The savepoint a statement is sent with. Each is set within the one
// before: a rollback to the name goes back to the newest.
const char* const kSavepoint = "SAVEPOINT statement; ";

}  // namespace

WorkPostgreSQL::WorkPostgreSQL(std::string host, std::string dbname, std::string user, std::string password,
                               PrintLog* log, std::chrono::milliseconds reconnect_pause, storage::FaultHook fault)
    : log(log),
      host(std::move(host)),
      dbname(std::move(dbname)),
      user(std::move(user)),
      password(std::move(password)),
      reconnect_pause(reconnect_pause),
      fault(fault) {
    openConnect();
}

WorkPostgreSQL::~WorkPostgreSQL() { closeConnect(); }

void WorkPostgreSQL::closeConnect() {
    if (connection) connection->disconnect();
}

void WorkPostgreSQL::openConnect() {
    const bool reconnecting = connection != nullptr;
    const std::string text = storage::connection_text(host, dbname, user, password);
    for (;;) {
        try {
            auto fresh = std::make_unique<pqxx::connection>(text);
            closeConnect();
            connection = std::move(fresh);
            broken = false;
            work_depth = 0;
            work_changed = false;
            work_spoilt = false;
            work_notifications.clear();
            try {
                send(kScratchTable);
            } catch (const pqxx::sql_error&) {
                // Without its own scratch table the session must not be used.
                broken = true;
                throw;
            }
            break;
        } catch (const pqxx::broken_connection& e) {
            log->print(e.what());
            log->print("reconnect pause " +
                       std::to_string(std::chrono::duration_cast<std::chrono::seconds>(reconnect_pause).count()) +
                       "c\n");
            std::this_thread::sleep_for(reconnect_pause);
        }
    }
    log->print("connect to database: " + host + " " + dbname + " " + user + "\n");
    if (reconnecting) metrics->reconnected();
}

void WorkPostgreSQL::begin_work() {
    if (work_depth > 0) {
        ++work_depth;
        return;
    }
    send("BEGIN");
    work_depth = 1;
    work_changed = false;
    work_spoilt = false;
    work_notifications.clear();
}

void WorkPostgreSQL::commit_work() {
    if (work_depth == 0) throw std::logic_error("commit without an open unit of work");
    if (--work_depth > 0) return;
    // Counted only once the server has said the unit is stored.
    const std::vector<std::string> notifications = std::move(work_notifications);
    work_notifications.clear();
    if (work_spoilt) {
        send("ROLLBACK");
        throw std::runtime_error("a failed statement could not be undone on its own: the unit of work was rolled back");
    }
    send("COMMIT");
    for (const std::string& code : notifications) metrics->notification_raised(code);
}

void WorkPostgreSQL::rollback_work() {
    if (work_depth == 0) return;
    if (--work_depth > 0) return;
    work_notifications.clear();
    // A lost session has taken its transaction with it.
    if (!broken) send("ROLLBACK");
}

pqxx::result WorkPostgreSQL::query(const std::string& sql) { return run(sql, true); }

pqxx::result WorkPostgreSQL::read(const std::string& sql) { return run(sql, false); }

void WorkPostgreSQL::execute(const std::string& sql) { run(sql, true); }

pqxx::result WorkPostgreSQL::run(const std::string& sql, bool may_change) {
    const bool in_unit = work_depth > 0;
    const bool savepoint = in_unit && work_changed;
    try {
        pqxx::result rows = send(savepoint ? kSavepoint + sql : sql);
        work_changed = work_changed || (in_unit && may_change);
        return rows;
    } catch (const pqxx::sql_error&) {
        metrics->statement_failed();
        if (in_unit) recover_from_failure(savepoint);
        throw;
    }
}

void WorkPostgreSQL::notification_written(const std::string& code) {
    if (work_depth == 0)
        metrics->notification_raised(code);
    else if (metrics->enabled())
        work_notifications.push_back(code);
}

void WorkPostgreSQL::recover_from_failure(bool savepoint) {
    try {
        send(savepoint ? "ROLLBACK TO SAVEPOINT statement" : "ROLLBACK; BEGIN");
    } catch (const pqxx::sql_error&) {
        // The transaction cannot go on.
        work_spoilt = true;
    }
}

pqxx::result WorkPostgreSQL::send(const std::string& text) {
    if (broken) {
        throw pqxx::broken_connection("the connection to the database was lost and has not been opened again");
    }
    pqxx::result rows;
    try {
        pqxx::nontransaction statement(*connection);
        rows = statement.exec(text, "");
    } catch (const pqxx::broken_connection&) {
        broken = true;
        throw;
    } catch (...) {
        after_statement();
        throw;
    }
    after_statement();
    return rows;
}

void WorkPostgreSQL::after_statement() {
    switch (fault.count()) {
        case storage::FaultHook::Action::none: return;
        case storage::FaultHook::Action::kill: std::raise(SIGKILL); return;
        case storage::FaultHook::Action::disconnect:
            try {
                pqxx::nontransaction own(*connection);
                own.exec("SELECT pg_terminate_backend(pg_backend_pid())");
            } catch (const pqxx::failure&) {
                // The session ends with this very statement.
            }
            return;
    }
}

std::string WorkPostgreSQL::quoted(const std::string& text) { return connection->esc(text); }

std::string WorkPostgreSQL::timestamp(const std::string& time) {
    return "TO_TIMESTAMP('" + quoted(time) + "','yyyy-mm-dd hh24:mi:ss.ff6')";
}
