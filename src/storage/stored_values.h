// Conversions of the texts of stored columns into program values. A column
// is either a field of a result, or a cell copied out of one (the equipment
// model in memory keeps such copies); both convert alike.
#pragma once

#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pqxx/pqxx>

namespace storage {

// A column's text copied out of a result; nullopt for NULL.
using Cell = std::optional<std::string>;

inline const char* text_of(const pqxx::field& column) { return column.c_str(); }
inline bool is_null(const pqxx::field& column) { return column.is_null(); }
// NULL reads as the empty text, as a field's does.
inline const char* text_of(const Cell& cell) { return cell ? cell->c_str() : ""; }
inline bool is_null(const Cell& cell) { return !cell.has_value(); }

// A row copied out of a result: its cells found by their column names
// (lower case, as the server names them), as a result row's are.
class CopiedRow {
public:
    explicit CopiedRow(const pqxx::row& row) {
        for (const auto& field : row) cells_.emplace_back(field.name(), field.is_null() ? Cell() : Cell(field.c_str()));
    }
    const Cell& operator[](const std::string& name) const {
        for (const auto& [column, cell] : cells_)
            if (column == name) return cell;
        throw std::out_of_range("no column " + name + " in the copied row");
    }

private:
    std::vector<std::pair<std::string, Cell>> cells_;
};

// Reads a numeric column as a formatted stream extraction of the target's
// type reads its text: leading blanks skipped, the longest decimal beginning
// taken ("12.7" into an int gives 12), a text that does not begin with a
// number gives 0, a number beyond the type's range its largest or smallest
// value. A NULL column (empty text) leaves the target as it was.
template <typename Column, typename T>
void read_number(const Column& column, T& target) {
    std::istringstream in(text_of(column));
    in.imbue(std::locale::classic());
    in >> target;
}

// A numeric column read into a fresh value that starts at 0.
template <typename T, typename Column>
T number_or_zero(const Column& column) {
    T value{};
    read_number(column, value);
    return value;
}

// A text column; NULL gives the empty text.
template <typename Column>
std::string read_text(const Column& column) {
    return text_of(column);
}

// A boolean column; NULL leaves the target as it was.
template <typename Column>
void read_bool(const Column& column, bool& target) {
    if (!is_null(column)) pqxx::from_string(text_of(column), target);
}

// A UTC offset text: the stored utc_value without its first three
// characters ("UTC+3:00" gives "+3:00"); shorter texts give the empty text.
template <typename Column>
std::string utc_offset(const Column& column) {
    std::string text = text_of(column);
    return text.size() < 3 ? std::string() : text.substr(3);
}

// Every column of every row read in turn into one int: the last non-NULL
// value; 0 without rows.
inline int last_int(const pqxx::result& rows) {
    int value = 0;
    for (const auto& row : rows) {
        for (const auto& column : row) read_number(column, value);
    }
    return value;
}

// The first column of the last row; empty without rows or for NULL.
inline std::string last_text(const pqxx::result& rows) {
    std::string value;
    for (const auto& row : rows) value = read_text(row[0]);
    return value;
}

}  // namespace storage
