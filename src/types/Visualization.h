// The VISUALIZATION rows of a source, with filters by packet type.
#pragma once

#include <cstdint>
#include <vector>

#include "types/types.h"

class Visualization {
public:
    bool verify() const { return true; }
    // The rows of each type in `types`, grouped in the order of `types`.
    std::vector<visualization> getData(std::vector<int> types) const;
    // The same, restricted to active rows of one channel and control point.
    std::vector<visualization> getData(std::vector<int> types, int channel_id, int control_point_id) const;

    int64_t source = 0;
    std::vector<visualization> visualizations;
};
