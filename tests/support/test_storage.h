// The storage with the operations that run a statement composed in full by
// the test, on the storage's own connection and under its rules of units of
// work: what a test reads back or writes around the storage's own
// operations (pqxx::sql_error and pqxx::broken_connection as the storage
// raises them).
#pragma once

#include <string>
#include <vector>

#include "storage/WorkPostgreSQL.h"

class TestStorage : public WorkPostgreSQL {
public:
    using WorkPostgreSQL::WorkPostgreSQL;
    // What the storage's catalogues run their statements on, for a
    // statement made up by a test.
    using WorkPostgreSQL::statements;

    // Every column of every row read in turn into one int: the last
    // non-NULL value; 0 without rows. The statement may change data (an
    // update with RETURNING); those of the readers below read only.
    int getValueInt(const std::string& sql);
    // First column of the last row; empty without rows or for NULL.
    std::string getValueString(const std::string& sql);
    // One list of ints per row appended (NULL and non-numbers give 0).
    void getValue(const std::string& sql, std::vector<std::vector<int>>& rows);
    // The first column of each row appended (NULL gives the empty text).
    void getValue(const std::string& sql, std::vector<std::string>& column);
    // One list of doubles per row appended (NULL and non-numbers give 0.0).
    void readDataTable(const std::string& sql, std::vector<std::vector<double>>& rows);
    // Runs a statement.
    void writeData(const std::string& sql);
    // `condition` is the rest of the statement after "FROM RESULT_BASE "
    // (" WHERE ... ORDER BY ... LIMIT ..."). Every output list is emptied
    // first, so the lists stay parallel: index i of each belongs to row i.
    void getArrayResult(const std::string& condition, const std::string& column,
                        std::vector<std::string>& receipt_dates, std::vector<long>& ids, std::vector<double>& values);
    // As getArrayResult, leaving out the rows whose column is NULL.
    void getArrayResultId(const std::string& condition, const std::string& column, std::vector<int>& param_info_ids,
                          std::vector<std::string>& receipt_dates, std::vector<long>& ids, std::vector<double>& values);
    void getArrayResultFRM(const std::string& condition, std::vector<int>& param_info_ids, std::vector<double>& values);
    // As getArrayResult, for VALUE with its visualization id.
    void readResult(const std::string& condition, std::vector<int>& visualization_ids, std::vector<int>& param_info_ids,
                    std::vector<std::string>& receipt_dates, std::vector<long>& ids, std::vector<double>& values);
};
