// The values of a short sliding window kept in ascending order, with the
// window's NaN values only counted, so that each step of a running median
// is one insertion, removal or replacement in a short sorted list.
#pragma once

#include "numeric/core/coder_array.h"

namespace coder::internal {

class SortedBuffer {
public:
    explicit SortedBuffer(int capacity);

    void insert(double v);
    void b_remove(double v);
    // One step of a full window: `old` leaves it, `v` enters.
    void replace(double old, double v);
    // The number of stored values not above `v` (never asked about NaN).
    int locateElement(double v) const;
    // NaN when the window holds a NaN or nothing.
    double median() const;

private:
    // Entries from .. to - 1 move one place up (to from + 1 .. to).
    void shift_up(int from, int to);
    // Entries from + 1 .. to move one place down (to from .. to - 1).
    void shift_down(int from, int to);

    array<double, 1> buffer;
    int stored_count = 0;
    int nan_count = 0;
};

}  // namespace coder::internal
