// The table of module settings in the docs held against a table of setting
// rows of the code: the docs' table is the first after the heading
// "## Module settings", one row a setting, its cells the setting (its key in
// backticks), the unit, the default, the words of a refused value (the
// refusal and what is used then) and the meaning; "—" stands for no unit or
// no check.
#pragma once

#include <algorithm>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/module_settings.h"
#include "func/number_text.h"

namespace settings_docs {

using Cells = std::vector<std::string>;

inline constexpr const char* kHeading = "## Module settings";
inline constexpr const char* kNone = "—";

inline std::string or_none(const char* text) { return *text == 0 ? kNone : text; }

// A code row as the docs write it.
template <class Row>
Cells cells_of(const Row& row) {
    return {std::string("`") + row.key + "`", or_none(row.unit),          number_text(adapters::setting_default(row)),
            or_none(row.check.refusal),       or_none(row.check.outcome), row.meaning};
}

template <class Row>
std::vector<Cells> cells_of(std::span<const Row> rows) {
    std::vector<Cells> cells;
    for (const Row& row : rows) cells.push_back(cells_of(row));
    return cells;
}

inline std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The cells of one table line "| a | b |".
inline Cells split_row(const std::string& line) {
    Cells cells;
    std::string cell;
    std::istringstream in(trimmed(line).substr(1));
    while (std::getline(in, cell, '|')) cells.push_back(trimmed(cell));
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

// The rows of the docs' table, its header and rule left out; none when the
// heading or its table is missing.
inline std::vector<Cells> docs_rows(const std::string& markdown) {
    std::istringstream in(markdown);
    std::string line;
    while (std::getline(in, line) && line != kHeading) {
    }
    std::vector<Cells> rows;
    bool in_table = false;
    int header_lines = 2;
    while (std::getline(in, line)) {
        const bool table_line = trimmed(line).starts_with("|");
        if (in_table && !table_line) break;
        if (!table_line) {
            if (line.starts_with("#")) break;
            continue;
        }
        in_table = true;
        if (header_lines > 0) {
            --header_lines;
            continue;
        }
        rows.push_back(split_row(line));
    }
    return rows;
}

// What keeps the docs from showing the code's table, one text each: a
// setting of the code the docs miss, a setting of the docs the code does
// not know (or that they name twice), a row whose cells differ. Empty when
// they agree.
inline std::vector<std::string> docs_problems(const std::vector<Cells>& docs, const std::vector<Cells>& code) {
    std::vector<std::string> problems;
    std::map<std::string, Cells> documented;
    for (const Cells& row : docs) {
        const std::string key = row.empty() ? "" : row[0];
        if (!documented.emplace(key, row).second) problems.push_back(key + ": named twice in the docs");
    }
    std::map<std::string, Cells> known;
    for (const Cells& row : code) known.emplace(row[0], row);
    for (const auto& [key, row] : known) {
        const auto found = documented.find(key);
        if (found == documented.end()) {
            problems.push_back(key + ": missing from the docs");
        } else if (found->second != row) {
            std::string differs = key + ": the docs differ from the code, which reads";
            for (const std::string& cell : row) differs += " | " + cell;
            problems.push_back(differs);
        }
    }
    for (const auto& [key, row] : documented) {
        if (!known.contains(key)) problems.push_back(key + ": not a setting the reader knows");
    }
    return problems;
}

}  // namespace settings_docs
