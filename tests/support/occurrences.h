// How often a text holds a part, for the tests that count log lines.
#pragma once

#include <cstddef>
#include <string>

// Occurrences that do not overlap.
inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
    return found;
}
