#include "func/quoted_text.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kShownBytes = 40;

}  // namespace

std::string quoted_text(const std::string& text) {
    std::string shown = "'";
    const std::size_t count = std::min(text.size(), kShownBytes);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    shown += "'";
    if (count < text.size()) shown += "...";
    return shown;
}
