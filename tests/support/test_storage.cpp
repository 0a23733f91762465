#include "support/test_storage.h"

#include "storage/client_library.h"
#include "storage/stored_values.h"

using storage::number_or_zero;
using storage::read_text;

namespace {

// Every column of a row as a number that starts at 0 (so NULL gives 0).
template <typename T>
std::vector<T> row_numbers(const pqxx::row& row) {
    std::vector<T> values;
    for (const auto& column : row) values.push_back(number_or_zero<T>(column));
    return values;
}

}  // namespace

int TestStorage::getValueInt(const std::string& sql) { return storage::last_int(query(sql)); }

std::string TestStorage::getValueString(const std::string& sql) { return storage::last_text(read(sql)); }

void TestStorage::getValue(const std::string& sql, std::vector<std::vector<int>>& rows) {
    for (const auto& row : read(sql)) rows.push_back(row_numbers<int>(row));
}

void TestStorage::getValue(const std::string& sql, std::vector<std::string>& column) {
    for (const auto& row : read(sql)) column.push_back(read_text(row[0]));
}

void TestStorage::readDataTable(const std::string& sql, std::vector<std::vector<double>>& rows) {
    for (const auto& row : read(sql)) rows.push_back(row_numbers<double>(row));
}

void TestStorage::writeData(const std::string& sql) { query(sql); }

void TestStorage::getArrayResult(const std::string& condition, const std::string& column,
                                 std::vector<std::string>& receipt_dates, std::vector<long>& ids,
                                 std::vector<double>& values) {
    const storage::Rows rows = read("SELECT ID, RECEIPT_DATE, " + column + " FROM RESULT_BASE " + condition);
    receipt_dates.clear();
    ids.clear();
    values.clear();
    for (const auto& row : rows) {
        ids.push_back(number_or_zero<long>(row[0]));
        receipt_dates.push_back(read_text(row[1]));
        values.push_back(number_or_zero<double>(row[2]));
    }
}

void TestStorage::getArrayResultFRM(const std::string& condition, std::vector<int>& param_info_ids,
                                    std::vector<double>& values) {
    const storage::Rows rows = read("SELECT PARAM_INFO_ID, VALUE FROM RESULT_BASE " + condition);
    param_info_ids.clear();
    values.clear();
    for (const auto& row : rows) {
        param_info_ids.push_back(number_or_zero<int>(row[0]));
        values.push_back(number_or_zero<double>(row[1]));
    }
}

void TestStorage::getArrayResultId(const std::string& condition, const std::string& column,
                                   std::vector<int>& param_info_ids, std::vector<std::string>& receipt_dates,
                                   std::vector<long>& ids, std::vector<double>& values) {
    const storage::Rows rows =
        read("SELECT ID, PARAM_INFO_ID, RECEIPT_DATE, " + column + " FROM RESULT_BASE " + condition);
    param_info_ids.clear();
    receipt_dates.clear();
    ids.clear();
    values.clear();
    for (const auto& row : rows) {
        if (row[3].is_null()) continue;
        ids.push_back(number_or_zero<long>(row[0]));
        param_info_ids.push_back(number_or_zero<int>(row[1]));
        receipt_dates.push_back(read_text(row[2]));
        values.push_back(number_or_zero<double>(row[3]));
    }
}

void TestStorage::readResult(const std::string& condition, std::vector<int>& visualization_ids,
                             std::vector<int>& param_info_ids, std::vector<std::string>& receipt_dates,
                             std::vector<long>& ids, std::vector<double>& values) {
    const storage::Rows rows =
        read("SELECT ID, PARAM_INFO_ID, RECEIPT_DATE, VALUE, VISUALIZATION_ID FROM RESULT_BASE " + condition);
    visualization_ids.clear();
    param_info_ids.clear();
    receipt_dates.clear();
    ids.clear();
    values.clear();
    for (const auto& row : rows) {
        ids.push_back(number_or_zero<long>(row[0]));
        param_info_ids.push_back(number_or_zero<int>(row[1]));
        receipt_dates.push_back(read_text(row[2]));
        values.push_back(number_or_zero<double>(row[3]));
        visualization_ids.push_back(number_or_zero<int>(row[4]));
    }
}
