// Connection, reconnection and the one-statement transactions.
#include <thread>

#include "storage/WorkPostgreSQL.h"
#include "storage/database_login.h"

WorkPostgreSQL::WorkPostgreSQL(std::string host, std::string dbname, std::string user,
                               std::string password, PrintLog* log,
                               std::chrono::milliseconds reconnect_pause)
    : log(log),
      host(std::move(host)),
      dbname(std::move(dbname)),
      user(std::move(user)),
      password(std::move(password)),
      reconnect_pause(reconnect_pause) {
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
            break;
        } catch (const pqxx::broken_connection& e) {
            log->print(e.what());
            log->print("reconnect pause " +
                       std::to_string(
                           std::chrono::duration_cast<std::chrono::seconds>(reconnect_pause).count()) +
                       "c\n");
            std::this_thread::sleep_for(reconnect_pause);
        }
    }
    log->print("connect to database: " + host + " " + dbname + " " + user + "\n");
    if (reconnecting) metrics->reconnected();
}

pqxx::result WorkPostgreSQL::query(const std::string& sql) {
    try {
        pqxx::work transaction(*connection);
        pqxx::result rows = transaction.exec(sql, "");
        transaction.commit();
        return rows;
    } catch (const pqxx::sql_error&) {
        metrics->statement_failed();
        throw;
    }
}

void WorkPostgreSQL::execute(const std::string& sql) { query(sql); }

std::string WorkPostgreSQL::quoted(const std::string& text) { return connection->esc(text); }

std::string WorkPostgreSQL::timestamp(const std::string& time) {
    return "TO_TIMESTAMP('" + quoted(time) + "','yyyy-mm-dd hh24:mi:ss.ff6')";
}
