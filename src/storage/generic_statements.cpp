// Statements composed in full by the caller, and the conversion of rows that
// the generic operations share with the typed ones.
#include "storage/WorkPostgreSQL.h"
#include "storage/stored_values.h"

// The caller's statement may change data (an update with RETURNING).
int WorkPostgreSQL::getValueInt(std::string sql) { return storage::last_int(query(sql)); }

int WorkPostgreSQL::read_int(const storage::Statement& statement, const storage::Parameters& parameters) {
    return storage::last_int(read(statement, parameters));
}

std::string WorkPostgreSQL::getValueString(std::string sql) { return storage::last_text(read(sql)); }

void WorkPostgreSQL::getValue(std::string sql, std::vector<std::vector<int>>& rows) {
    for (const auto& row : read(sql)) rows.push_back(storage::row_numbers<int>(row));
}

void WorkPostgreSQL::getValue(std::string sql, std::vector<std::string>& column) {
    for (const auto& row : read(sql)) column.push_back(storage::read_text(row[0]));
}

void WorkPostgreSQL::readDataTable(std::string sql, std::vector<std::vector<double>>& rows) {
    for (const auto& row : read(sql)) rows.push_back(storage::row_numbers<double>(row));
}

void WorkPostgreSQL::writeData(std::string sql) { query(sql); }
