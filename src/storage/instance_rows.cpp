// Service-instance rows and the queue of recalculation requests.
#include "storage/WorkPostgreSQL.h"
#include "storage/stored_values.h"

using storage::read_number;
using storage::read_text;

void WorkPostgreSQL::readRecalculation(int& id, long& source, std::string& time_start, std::string& time_stop,
                                       std::string& time_calculation) {
    const pqxx::result rows =
        read("SELECT id, source, time_start, time_stop, time_calculation FROM recalculation WHERE "
             "state=1 AND control=1 ORDER BY created_at ASC LIMIT 1");
    for (const auto& row : rows) {
        read_number(row[0], id);
        read_number(row[1], source);
        time_start = read_text(row[2]);
        time_stop = read_text(row[3]);
        time_calculation = read_text(row[4]);
    }
}

void WorkPostgreSQL::getStateRecalculation(int id, int& state, int& control) {
    const pqxx::result rows = read("SELECT control, state FROM recalculation WHERE id=" + std::to_string(id));
    for (const auto& row : rows) {
        read_number(row[0], control);
        read_number(row[1], state);
    }
}

bool WorkPostgreSQL::claim_recalculation(int id, std::string first_receipt) {
    return !query("UPDATE recalculation SET state=2 WHERE id=" + std::to_string(id) +
                  " AND state=1 AND (time_calculation IS NULL OR time_calculation<'" + quoted(first_receipt) +
                  "') RETURNING 1")
                .empty();
}

void WorkPostgreSQL::writeRecalculation(int id, int state, std::string time_calculation) {
    execute("UPDATE RECALCULATION SET STATE = " + std::to_string(state) + ", TIME_CALCULATION='" +
            quoted(time_calculation) + "' WHERE ID = " + std::to_string(id));
}

void WorkPostgreSQL::readCalculation(std::vector<int>& ids, int& smallest) {
    const pqxx::result rows = read("SELECT id, last_calculated FROM VSK_CALCULATION");
    smallest = 0;
    for (const auto& row : rows) {
        ids.push_back(storage::number_or_zero<int>(row[0]));
        const int last = storage::number_or_zero<int>(row[1]);
        if (last != 0 && (smallest == 0 || last < smallest)) smallest = last;
    }
}

void WorkPostgreSQL::readVskCalculation(int id, std::string& settings) {
    const pqxx::result rows = read("SELECT settings FROM VSK_CALCULATION  WHERE ID = " + std::to_string(id));
    for (const auto& row : rows) settings = read_text(row[0]);
}

void WorkPostgreSQL::writeCalculation(int id, std::string ip, int lag) {
    execute("INSERT INTO VSK_CALCULATION (ID, IP, LAG) VALUES (" + std::to_string(id) + ", '" + quoted(ip) + "', " +
            std::to_string(lag) + ")");
}

void WorkPostgreSQL::updateCalculation(int id, int lag, int last_calculated, std::string sync_time) {
    execute("UPDATE VSK_CALCULATION SET SYNC_TIME = TO_TIMESTAMP('" + quoted(sync_time) +
            "','yyyy-mm-dd hh24:mi:ss'), LAG = " + std::to_string(lag) +
            ", LAST_CALCULATED = " + std::to_string(last_calculated) + " WHERE ID = " + std::to_string(id));
}

void WorkPostgreSQL::updateCalculation(int id, std::string ip) {
    execute("UPDATE VSK_CALCULATION SET IP = '" + quoted(ip) + "' WHERE ID = " + std::to_string(id));
}

void WorkPostgreSQL::writeVersion(int id, std::string version) {
    writeData("UPDATE VSK_CALCULATION SET VERSION ='" + quoted(version) + "' WHERE ID = " + std::to_string(id));
}

int32_t WorkPostgreSQL::read_progress(int id) {
    return getValueInt("SELECT LAST_CALCULATED FROM VSK_CALCULATION WHERE ID = " + std::to_string(id));
}

std::vector<int> WorkPostgreSQL::read_running_requests() {
    std::vector<std::vector<int>> rows;
    getValue("SELECT id FROM recalculation WHERE state=2", rows);
    std::vector<int> ids;
    for (const auto& row : rows)
        if (!row.empty()) ids.push_back(row[0]);
    return ids;
}

bool WorkPostgreSQL::any_request_running() {
    return getValueInt("SELECT count(*) FROM recalculation WHERE state=2") != 0;
}

bool WorkPostgreSQL::request_runnable(int id) {
    return getValueInt("SELECT count(*) FROM recalculation WHERE id=" + std::to_string(id) +
                       " AND source IS NOT NULL AND source<>0 AND time_start IS NOT NULL"
                       " AND time_stop IS NOT NULL AND time_start<time_stop") == 1;
}

void WorkPostgreSQL::finish_request_unrun(int id) {
    writeData("UPDATE recalculation SET state=3 WHERE id=" + std::to_string(id));
}

bool WorkPostgreSQL::return_request(int id) {
    return getValueInt("UPDATE recalculation SET state=1 WHERE id=" + std::to_string(id) +
                       " AND state=2 RETURNING 1") == 1;
}

namespace {

// Advisory-lock class of recalculation requests; the object is the request id.
std::string request_lock_key(int id) { return "7301, " + std::to_string(id); }

}  // namespace

bool WorkPostgreSQL::try_lock_request(int id) {
    return getValueInt("SELECT pg_try_advisory_lock(" + request_lock_key(id) + ")::int") == 1;
}

void WorkPostgreSQL::unlock_request(int id) {
    getValueInt("SELECT pg_advisory_unlock(" + request_lock_key(id) + ")::int");
}
