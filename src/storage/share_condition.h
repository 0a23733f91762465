// A service instance's share of the sources (types/source_share.h) in a
// statement: a condition on a source column over four parameters from $n
// on (every source, the listed sources, the divisor, the remainder), which
// selects what SourceShare::includes selects. A NULL source is source 0,
// as the service reads it.
#pragma once

#include <string>

#include "storage/statement_parameters.h"
#include "types/source_share.h"

namespace storage {

inline std::string share_condition(const std::string& column, int first) {
    const std::string source = "coalesce(" + column + ", 0)";
    const auto parameter = [first](int k, const char* type) { return "$" + std::to_string(first + k) + "::" + type; };
    // The divisor is kept at 2 or more inside the remainder, which the
    // server may compute whatever the comparison before it says.
    return "(" + parameter(0, "boolean") + " OR " + source + " = ANY (" + parameter(1, "bigint[]") + ") OR (" +
           parameter(2, "bigint") + " >= 2 AND " + source + " % greatest(" + parameter(2, "bigint") +
           ", 2) = " + parameter(3, "bigint") + "))";
}

inline Parameters share_parameters(const SourceShare& share) {
    std::vector<Parameter> listed;
    for (int64_t source : share.listed) listed.push_back(integer(source));
    return {flag(share.every), number_array(listed), integer(share.divisor), integer(share.remainder)};
}

}  // namespace storage
