#include "storage/statement_parameters.h"

#include <utility>

namespace storage {

namespace {

// Filled while the program's static objects are made, read only after.
std::vector<const Statement*>& statement_list() {
    static std::vector<const Statement*> statements;
    return statements;
}

}  // namespace

Statement::Statement(const char* name, std::string text) : name(name), text(std::move(text)) {
    statement_list().push_back(this);
}

const std::vector<const Statement*>& all_statements() { return statement_list(); }

std::string number_array(const std::vector<Parameter>& elements) {
    std::string text = "{";
    for (const Parameter& element : elements) {
        if (text.size() > 1) text += ',';
        text += element ? *element : "NULL";
    }
    return text + "}";
}

std::string text_array(const std::vector<std::string>& elements) {
    std::string text = "{";
    for (const std::string& element : elements) {
        if (text.size() > 1) text += ',';
        text += '"';
        for (const char c : element) {
            // Within double quotes only these two need a backslash.
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += '"';
    }
    return text + "}";
}

}  // namespace storage
