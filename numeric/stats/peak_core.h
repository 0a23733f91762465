// Plain-memory steps shared by the peak finders.
#pragma once

#include <cstdint>
#include <vector>

namespace numeric::coder::peak_core {

// Sorted union of ascending lists a and b into c (room for na + nb); the
// first-occurrence maps ia and ib (room for na and nb) may be null. Returns
// the length of c.
std::int32_t union_positions(const std::int32_t* a, std::int32_t na, const std::int32_t* b, std::int32_t nb,
                             std::int32_t* c, std::int32_t* ia, std::int32_t* ia_size, std::int32_t* ib,
                             std::int32_t* ib_size);

// Work memory of one peak search of up to n samples.
struct PeakWork {
    std::vector<std::int32_t> finite, infinite, kept, united, order, reordered, permutation, merge;
    std::vector<double> heights;
    void reserve(std::int32_t n);
};

// Reorders order(0..m-1) (positions into united) by the heights
// y(united(order(k))): NaN first, then descending, stable.
void order_by_height(const double* y, const std::int32_t* united, std::int32_t* order, std::int32_t m, PeakWork& work);

// All peaks of y(1..n) in output order: returns P and leaves their 1-based
// positions in work.kept(0..P-1).
std::int32_t ordered_peaks(const double* y, std::int32_t n, PeakWork& work);

}  // namespace numeric::coder::peak_core
