// The packet sources one service instance processes: every source, a list
// of sources, or the sources whose id leaves a given remainder when divided
// by a divisor (of 2 or more); a share that matches none of these holds no
// source. The storage applies the same rule in its statements, so that an
// instance reads only the packets of its own share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SourceShare {
    bool every = false;
    std::vector<int64_t> listed;
    int64_t divisor = 0;  // below 2: no division
    int64_t remainder = 0;

    static SourceShare all() { return SourceShare{true, {}, 0, 0}; }
    static SourceShare only(int64_t source) { return SourceShare{false, {source}, 0, 0}; }

    // Whether the share holds the source; the remainder of a division is
    // that of truncated division, as the database's "%" gives it.
    bool includes(int64_t source) const;
    // For the log: "every source", "sources 7001, 7002", "sources with id %
    // 4 = 1" or "no source".
    std::string text() const;

    bool operator==(const SourceShare&) const = default;
};
