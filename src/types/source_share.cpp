#include "types/source_share.h"

#include <algorithm>

bool SourceShare::includes(int64_t source) const {
    if (every) return true;
    if (std::find(listed.begin(), listed.end(), source) != listed.end()) return true;
    return divisor >= 2 && source % divisor == remainder;
}

std::string SourceShare::text() const {
    if (every) return "every source";
    std::string text;
    if (!listed.empty()) {
        text = "sources";
        for (size_t i = 0; i < listed.size(); ++i) text += (i == 0 ? " " : ", ") + std::to_string(listed[i]);
    }
    if (divisor >= 2) {
        text += (text.empty() ? "" : " and ") + std::string("sources with id % ") + std::to_string(divisor) + " = " +
                std::to_string(remainder);
    }
    return text.empty() ? "no source" : text;
}
