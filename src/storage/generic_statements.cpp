// Statements composed in full by the caller.
#include "storage/WorkPostgreSQL.h"
#include "storage/stored_values.h"

using storage::read_number;

namespace {

// Every column of every row read in turn into one int.
int last_int(const pqxx::result& rows) {
    int value = 0;
    for (const auto& row : rows) {
        for (const auto& column : row) read_number(column, value);
    }
    return value;
}

}  // namespace

// The caller's statement may change data (an update with RETURNING).
int WorkPostgreSQL::getValueInt(std::string sql) { return last_int(query(sql)); }

int WorkPostgreSQL::read_int(const std::string& sql) { return last_int(read(sql)); }

std::string WorkPostgreSQL::getValueString(std::string sql) {
    std::string value;
    for (const auto& row : read(sql)) value = storage::read_text(row[0]);
    return value;
}

void WorkPostgreSQL::getValue(std::string sql, std::vector<std::vector<int>>& rows) {
    for (const auto& row : read(sql)) rows.push_back(storage::row_numbers<int>(row));
}

void WorkPostgreSQL::getValue(std::string sql, std::vector<std::string>& column) {
    for (const auto& row : read(sql)) column.push_back(storage::read_text(row[0]));
}

void WorkPostgreSQL::readDataTable(std::string sql, std::vector<std::vector<double>>& rows) {
    for (const auto& row : read(sql)) rows.push_back(storage::row_numbers<double>(row));
}

void WorkPostgreSQL::writeData(std::string sql) { execute(sql); }
