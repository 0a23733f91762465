// Keyword options of the power spectral density estimate.
#include <cstring>
#include <string_view>

#include "numeric/spectral/spectral.h"
#include "numeric/stats/stats.h"

namespace numeric::coder {
namespace {

struct Keyword {
    std::string_view text;
    std::int32_t code;
};

// The vocabulary in matching order with the option code of each keyword.
constexpr Keyword kVocabulary[] = {
    {"half", 1},
    {"onesided", 2},
    {"whole", 3},
    {"twosided", 4},
    {"adapt", 5},
    {"unity", 6},
    {"eigen", 7},
    {"corr", 8},
    {"centered", 10},
    {"power", 11},
    {"psd", 12},
    {"reassigned", 14},
    {"confidencelevel", 15},
    {"mean", 16},
    {"maxhold", 17},
    {"minhold", 18},
    {"mimo", 19},
};
// This is the zero-based index of "psd" in kVocabulary: half is 0, onesided 1, and so on up to psd
// at 10.
constexpr std::int32_t kPsdPosition = 10;  // "psd" in kVocabulary
constexpr std::int32_t kOptionCodes = 19;

// Keywords that must not be given together.
constexpr std::string_view kConflicts[][2] = {
    {"half", "whole"},  {"onesided", "twosided"}, {"adapt", "unity"},       {"adapt", "eigen"},
    {"unity", "eigen"}, {"half", "centered"},     {"onesided", "centered"},
};

// Option codes accepted without changing any field.
constexpr std::int32_t kNeutralCodes[] = {11, 12, 13, 14, 16, 17, 18, 19};

// Both arrays are exactly 8 characters with no terminator, filling the range field.
constexpr char kOnesided[8] = {'o', 'n', 'e', 's', 'i', 'd', 'e', 'd'};
constexpr char kTwosided[8] = {'t', 'w', 'o', 's', 'i', 'd', 'e', 'd'};

// Only the first three characters are compared, case-insensitively. Every keyword has at least
// three, so "One" matches "onesided".
bool prefix_matches(std::string_view keyword, const std::array<char, 3>& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (internal::to_lower_ascii(keyword[i]) != internal::to_lower_ascii(text[i])) {
            return false;
        }
    }
    return true;
}

// Codes absent from the vocabulary, such as 9 and 13, yield an empty view.
std::string_view keyword_of_code(std::int32_t code) {
    for (const Keyword& k : kVocabulary) {
        if (k.code == code) {
            return k.text;
        }
    }
    return {};
}

// Flag j is set when element j of the option list (nfft, Fs, the keyword
// text) is text equal to keyword ignoring case; the numbers never are.
std::array<bool, 3> h_strcmp(std::string_view keyword, const std::array<char, 3>& text) {
    std::array<bool, 3> flags{};
    flags[2] = keyword.size() == text.size() && prefix_matches(keyword, text);
    return flags;
}

bool any(const std::array<bool, 3>& flags) { return flags[0] || flags[1] || flags[2]; }

bool options_conflict(const std::array<char, 3>& text) {
    for (const auto& pair : kConflicts) {
        if (any(h_strcmp(pair[0], text)) && any(h_strcmp(pair[1], text))) {
            return true;
        }
    }
    return false;
}

// Membership of an option code among the codes already taken; the search
// over the taken codes finds none.
bool isMember(std::int32_t count) {
    bool found = false;
    for (std::int32_t i = 0; i < count; ++i) {
        if (bsearchni() > 0) {
            found = true;
        }
    }
    return found;
}

bool checkUniqueOpts(std::int32_t count) { return !isMember(count); }

}  // namespace

namespace internal {

char to_lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::int32_t get_match(const std::array<char, 3>& text, char match[15], std::int32_t match_size[2]) {
    // With no match, the result stays four blanks of size 1×4.
    std::memset(match, ' ', 4);
    match_size[0] = 1;
    match_size[1] = 4;
    std::int32_t count = 0;
    std::int32_t position = 0;
    for (const Keyword& k : kVocabulary) {
        // At "psd", an exact three-letter match returns 1 at once, whatever count earlier keywords
        // had reached.
        if (position == kPsdPosition) {
            // An exact "psd" wins over any earlier prefix match.
            if (prefix_matches(k.text, text)) {
                std::memcpy(match, k.text.data(), k.text.size());
                match_size[1] = static_cast<std::int32_t>(k.text.size());
                return 1;
            }
        } else if (prefix_matches(k.text, text)) {
            // Only the first matching keyword is copied, but every match counts, so a prefix
            // shared by two keywords returns 2.
            if (count == 0) {
                std::memcpy(match, k.text.data(), k.text.size());
                match_size[1] = static_cast<std::int32_t>(k.text.size());
            }
            ++count;
        }
        ++position;
    }
    return count;
}

std::array<bool, 19> i_strcmp(const char* text, const std::int32_t size[2]) {
    std::array<bool, 19> flags{};
    // This is an exact, case-sensitive comparison of the matched keyword with each code's keyword.
    // Flag code − 1 marks code.
    const std::string_view given(text, static_cast<std::size_t>(size[1] > 0 ? size[1] : 0));
    for (std::int32_t code = 1; code <= kOptionCodes; ++code) {
        const std::string_view keyword = keyword_of_code(code);
        flags[code - 1] = !keyword.empty() && given == keyword;
    }
    return flags;
}

}  // namespace internal

bool psdoptions(double nfft, double Fs, const std::array<char, 3>& keyword, periodogram_options_T& options) {
    // All fields get their defaults before any check, so options is filled even when false is
    // returned.
    options.nfft = nfft;
    options.Fs = Fs;
    options.centerdc = 0;
    std::memcpy(options.range, kOnesided, sizeof options.range);
    options.reassign = 0;

    if (options_conflict(keyword)) {
        return false;
    }
    std::array<char, 3> lower{};
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        lower[i] = internal::to_lower_ascii(keyword[i]);
    }
    char match[15];
    std::int32_t match_size[2];
    // An unknown or ambiguous keyword fails here.
    if (internal::get_match(lower, match, match_size) != 1) {
        return false;
    }
    const std::array<bool, 19> flags = internal::i_strcmp(match, match_size);
    unsigned char set[kOptionCodes];
    for (std::int32_t k = 0; k < kOptionCodes; ++k) {
        set[k] = flags[k] ? 1 : 0;
    }
    std::int32_t codes[kOptionCodes];
    std::int32_t codes_size[2];
    eml_find_row(set, kOptionCodes, codes, codes_size);
    if (codes_size[1] < 1) {
        return false;
    }
    const std::int32_t code = codes[0];
    if (code >= 1 && code <= 4) {
        if (!checkUniqueOpts(codes_size[1])) {
            return false;
        }
        // Codes 1 and 2 select one-sided, and 3 and 4 select two-sided.
        std::memcpy(options.range, code <= 2 ? kOnesided : kTwosided, sizeof options.range);
        return true;
    }
    if (code == 10) {
        if (!checkUniqueOpts(codes_size[1])) {
            return false;
        }
        options.centerdc = 1;
        return true;
    }
    for (std::int32_t neutral : kNeutralCodes) {
        if (code == neutral) {
            return true;
        }
    }
    // Every other code, including 5–8 and 15, is rejected.
    return false;
}

// The return value of psdoptions is dropped, so a rejected keyword leaves the defaults.
periodogram_options_T periodogram_options(double /*nx*/, double nfft, double Fs, const std::array<char, 3>& keyword) {
    periodogram_options_T options;
    psdoptions(nfft, Fs, keyword, options);
    return options;
}

}  // namespace numeric::coder
