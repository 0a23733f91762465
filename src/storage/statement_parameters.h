// Statements sent again and again, and program values as their parameters.
// A statement is prepared once per connection under its name and then only
// executed with parameters, so no value ever enters a statement's text and
// the server parses it once. A parameter is the value's text, which the
// server reads with the input function of the type the statement casts it
// to, or NULL; a list travels as one array parameter.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "func/number_text.h"

namespace storage {

// `name` is unique among the service's statements. Each statement is
// defined once, at namespace scope, and lists itself in all_statements(), so
// that a start can prepare every statement the service will run.
struct Statement {
    Statement(const char* name, std::string text);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const char* name;
    std::string text;
};

// Every statement defined, in no particular order.
const std::vector<const Statement*>& all_statements();

using Parameter = std::optional<std::string>;  // nullopt: NULL
using Parameters = std::vector<Parameter>;

inline Parameter integer(long long value) { return std::to_string(value); }

// An id where 0 means none: NULL for 0.
inline Parameter id_or_null(long long id) { return id == 0 ? Parameter() : integer(id); }

inline Parameter flag(bool value) { return std::string(value ? "true" : "false"); }

inline Parameter text(const std::string& value) { return value; }

// A text where the empty text means none: NULL for it.
inline Parameter text_or_null(const std::string& value) { return value.empty() ? Parameter() : value; }

// A floating value: NULL when NaN or infinite, otherwise the text of the
// value's own type (number_text.h). Zero is "0" whatever its sign: the
// service has always stored a negative zero as zero.
template <typename T>
Parameter real(T value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return std::string("0");
    return number_text(value);
}

// An array parameter of numbers or NULLs, "{1,NULL,2.5}".
std::string number_array(const std::vector<Parameter>& elements);
// An array parameter of texts, each element quoted, "{"a","b \"c\""}".
std::string text_array(const std::vector<std::string>& elements);

// An array parameter of program values, each converted as above.
template <typename T, typename Convert>
std::string array_of(const std::vector<T>& values, Convert convert) {
    std::vector<Parameter> elements;
    elements.reserve(values.size());
    for (const T& value : values) elements.push_back(convert(value));
    return number_array(elements);
}
inline std::string integer_array(const std::vector<int>& values) { return array_of(values, integer); }
template <typename T>
std::string real_array(const std::vector<T>& values) {
    return array_of(values, real<T>);
}

}  // namespace storage
