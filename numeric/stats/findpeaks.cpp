/*
 * Turns peak positions into 1 x P rows of peak values and locations, by two routes that give the
 * same result. The array overload and the fixed-length finders call peak_core::ordered_peaks,
 * which leaves the ordered 1-based positions in work.kept. findpeaks_by_peak_lists builds the same
 * pipeline from the array-level steps: scan, removeSmallPeaks, do_vectors, the distance step and
 * orderPeaks. Both routes end by reading the sample at each position, so the locations are stored
 * as doubles and the values come from the input.
 */
#include <algorithm>
#include <vector>

#include "numeric/stats/peak_core.h"
#include "numeric/stats/peaks.h"
#include "numeric/stats/row_length.h"

namespace numeric::coder {
namespace {

// The fixed-length finders run on thread-owned work memory: sized once per
// thread for the largest spectrum seen, never shared between threads.
void findpeaks_of_length(std::int32_t n, const double* x, double* pks, std::int32_t pks_size[2], double* locs,
                         std::int32_t locs_size[2]) {
    thread_local peak_core::PeakWork work;
    const std::int32_t p = peak_core::ordered_peaks(x, n, work);
    pks_size[0] = 1;
    pks_size[1] = p;
    locs_size[0] = 1;
    locs_size[1] = p;
    for (std::int32_t k = 0; k < p; ++k) {
        // kept holds 1-based sample positions, hence the - 1 for the value. For example, at = 3
        // gives pks[k] = x[2] and locs[k] = 3.
        const std::int32_t at = work.kept[k];
        pks[k] = x[at - 1];
        locs[k] = at;
    }
}

void write_peaks(const double* y, const std::int32_t* positions, std::int32_t p, array<double, 2>& pks,
                 array<double, 2>& locs) {
    pks.set_size(1, p);
    locs.set_size(1, p);
    for (std::int32_t k = 0; k < p; ++k) {
        locs[k] = positions[k];
        pks[k] = y[positions[k] - 1];
    }
}

}  // namespace

void findpeaks(const array<double, 2>& y, array<double, 2>& pks, array<double, 2>& locs) {
    // Each call gets a fresh work object, which ordered_peaks sizes to the row length. row_length
    // gives 0 for an empty array, so nothing is read.
    peak_core::PeakWork work;
    const std::int32_t p = peak_core::ordered_peaks(y.data(), row_length(y), work);
    write_peaks(y.data(), work.kept.data(), p, pks, locs);
}

void findpeaks_by_peak_lists(const array<double, 2>& y, array<double, 2>& pks, array<double, 2>& locs) {
    const std::int32_t n = row_length(y);
    array<double, 1> signal;
    signal.set_size(n);
    // The scan takes a column, so the row's n elements are copied into one.
    std::copy(y.data(), y.data() + n, signal.data());

    array<std::int32_t, 1> finite;
    array<std::int32_t, 1> infinite;
    array<std::int32_t, 1> inflections;
    getAllPeaksCodegen(signal, finite, infinite, inflections);

    array<std::int32_t, 1> kept;
    // removeSmallPeaks writes at most one entry per candidate, so room for all the finite peaks is
    // enough. The size is trimmed to the real count afterwards.
    kept.set_size(finite.size(0));
    std::int32_t n_kept = 0;
    removeSmallPeaks(signal.data(), finite.data(), finite.size(0), kept.data(), &n_kept);
    kept.set_size(n_kept);

    array<std::int32_t, 1> united;
    array<std::int32_t, 1> ia;
    array<std::int32_t, 1> ib;
    do_vectors(kept, infinite, united, ia, ib);

    array<std::int32_t, 1> order;
    order.set_size(united.size(0));
    std::int32_t n_order = 0;
    // order holds positions into united, not sample positions. At distance 0 it is 1..P, and
    // orderPeaks then rearranges it by height.
    findPeaksSeparatedByMoreThanMinPeakDistance(united.size(0), order.data(), &n_order);
    order.set_size(n_order);
    orderPeaks(signal, united, order);
    if (order.size(0) > n) {
        order.set_size(n);
    }

    std::vector<std::int32_t> positions(static_cast<std::size_t>(order.size(0)));
    for (std::int32_t k = 0; k < order.size(0); ++k) {
        // Each order entry is mapped through united to a sample position. For example, united =
        // {4, 9} and order = {2, 1} give positions {9, 4}.
        positions[k] = united[order[k] - 1];
    }
    write_peaks(signal.data(), positions.data(), order.size(0), pks, locs);
}

void findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]) {
    findpeaks_of_length(5401, x, pks, pks_size, locs, locs_size);
}

void b_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]) {
    findpeaks_of_length(2601, x, pks, pks_size, locs, locs_size);
}

void c_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]) {
    findpeaks_of_length(1601, x, pks, pks_size, locs, locs_size);
}

void d_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]) {
    findpeaks_of_length(1101, x, pks, pks_size, locs, locs_size);
}

void e_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]) {
    findpeaks_of_length(401, x, pks, pks_size, locs, locs_size);
}

void f_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]) {
    findpeaks_of_length(301, x, pks, pks_size, locs, locs_size);
}

void g_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]) {
    findpeaks_of_length(481, x, pks, pks_size, locs, locs_size);
}

void h_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]) {
    findpeaks_of_length(361, x, pks, pks_size, locs, locs_size);
}

}  // namespace numeric::coder
