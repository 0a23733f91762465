// Conversions between the texts of stored columns and program values, and
// of program values into statement texts.
#pragma once

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <pqxx/pqxx>

namespace storage {

// Reads a numeric column as a formatted stream extraction of the target's
// type reads its text: leading blanks skipped, the longest decimal beginning
// taken ("12.7" into an int gives 12), a text that does not begin with a
// number gives 0, a number beyond the type's range its largest or smallest
// value. A NULL column (empty text) leaves the target as it was.
template <typename T>
void read_number(const pqxx::field& column, T& target) {
    std::istringstream in(column.c_str());
    in.imbue(std::locale::classic());
    in >> target;
}

// A numeric column read into a fresh value that starts at 0.
template <typename T>
T number_or_zero(const pqxx::field& column) {
    T value{};
    read_number(column, value);
    return value;
}

// Every column of a row as a number that starts at 0 (so NULL gives 0).
template <typename T>
std::vector<T> row_numbers(const pqxx::row& row) {
    std::vector<T> values;
    for (const auto& column : row) values.push_back(number_or_zero<T>(column));
    return values;
}

// A text column; NULL gives the empty text.
inline std::string read_text(const pqxx::field& column) { return column.c_str(); }

// A boolean column; NULL leaves the target as it was.
inline void read_bool(const pqxx::field& column, bool& target) {
    if (!column.is_null()) target = column.as<bool>();
}

// A UTC offset text: the stored utc_value without its first three
// characters ("UTC+3:00" gives "+3:00"); shorter texts give the empty text.
inline std::string utc_offset(const pqxx::field& column) {
    std::string text = column.c_str();
    return text.size() < 3 ? std::string() : text.substr(3);
}

// A floating value for a statement: NaN and infinities become NULL, others
// the client library's text with a decimal point whatever the locale.
template <typename T>
std::string value_text(T value) {
    if (!std::isfinite(value)) return "NULL";
    std::string text = pqxx::to_string(value);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// An id for a statement where 0 means none: the number, or NULL.
inline std::string id_or_null(long long id) { return id == 0 ? "NULL" : std::to_string(id); }
// The comparison of a column with such an id: "= id", or "IS NULL".
inline std::string id_condition(long long id) { return id == 0 ? "IS NULL" : "= " + std::to_string(id); }

inline std::string bool_text(bool value) { return value ? "true" : "false"; }

}  // namespace storage
