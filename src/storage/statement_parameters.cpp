#include "storage/statement_parameters.h"

namespace storage {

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
