// The storage object's own part: its connection through the session, and
// its units of work. The named operations stand in the catalogues.
#include "storage/WorkPostgreSQL.h"

#include <stdexcept>

#include "storage/client_library.h"
#include "storage/database_login.h"
#include "storage/equipment_snapshot.h"
#include "storage/open_unit.h"

WorkPostgreSQL::WorkPostgreSQL(std::string host, std::string dbname, std::string user, std::string password,
                               PrintLog* log, storage::Pauses reconnect_pauses, storage::FaultHook fault,
                               std::string application_name, storage::Refusals refusals,
                               std::string first_failure_note)
    : log(log),
      host(std::move(host)),
      dbname(std::move(dbname)),
      user(std::move(user)),
      password(std::move(password)),
      application_name(std::move(application_name)),
      session(connection, *log, reconnect_pauses, fault, refusals, std::move(first_failure_note)) {
    openConnect();
}

WorkPostgreSQL::~WorkPostgreSQL() { closeConnect(); }

void WorkPostgreSQL::closeConnect() { session.close(); }

void WorkPostgreSQL::openConnect() {
    // A new session cannot go on with a unit of the one before.
    unit.reset();
    session.open(storage::connection_text(host, dbname, user, password, application_name),
                 "connect to database: " + host + " " + dbname + " " + user + "\n");
}

void WorkPostgreSQL::begin_work() {
    if (unit)
        unit->join();
    else
        unit = std::make_unique<storage::OpenUnit>(session, savepoints);
}

void WorkPostgreSQL::commit_work() {
    if (!unit) throw std::logic_error("commit without an open unit of work");
    if (unit->leave_joined()) return;
    // The unit ends whatever comes of its commit.
    try {
        unit->commit();
    } catch (...) {
        unit.reset();
        throw;
    }
    unit.reset();
}

void WorkPostgreSQL::rollback_work() {
    if (!unit || unit->leave_joined()) return;
    const std::unique_ptr<storage::OpenUnit> ending = std::move(unit);
    ending->rollback();
}

storage::StatementRunner& WorkPostgreSQL::statements() {
    if (unit) return *unit;
    return session;
}

storage::Rows WorkPostgreSQL::query(const std::string& sql) { return statements().run_text(sql, true); }

storage::Rows WorkPostgreSQL::read(const std::string& sql) { return statements().run_text(sql, false); }
