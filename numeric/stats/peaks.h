// Peak finding. A finite peak is the first sample of a run of equal finite
// samples entered by a strict rise from a finite run and left by a strict
// fall to a finite run (-Inf counts as finite), which is not below either
// neighbour; every +Inf sample is a peak of its own; NaN samples are never
// peaks and cut the row as +Inf samples do. Peaks are listed +Inf first in
// ascending location, then from the highest to the lowest value, equal
// values in ascending location. Positions are 1-based.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// Peak values and locations (as doubles) of the 1 x N row y; both outputs
// are resized to 1 x P (1 x 0 without a peak).
void findpeaks(const array<double, 2>& y, array<double, 2>& pks, array<double, 2>& locs);

// The same result, built from the ordered peak lists below (scan with
// inflection points, height and threshold rule, union, orderPeaks).
void findpeaks_by_peak_lists(const array<double, 2>& y, array<double, 2>& pks, array<double, 2>& locs);

// Fixed-length peak finders of the rotor-speed search: x holds exactly N
// values (5401, 2601, 1601, 1101, 401, 301, and on 60 Hz mains 481 and 361);
// the P peak values and locations
// go to caller buffers of N entries (entries past P untouched), and both
// size pairs are set to {1, P}. Work memory belongs to the calling thread,
// so any number of threads may run them at once.
void findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]);
void b_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]);
void c_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]);
void d_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]);
void e_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]);
void f_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]);
void g_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]);
void h_findpeaks(const double* x, double* pks, std::int32_t pks_size[2], double* locs, std::int32_t locs_size[2]);

// One pass over y(1..n): the finite peaks (iPk), the +Inf samples (iInf)
// and the inflection points (iInflect: starts of runs left in a direction
// other than the one they were entered in, then n when the signal ends in a
// finite run), each ascending.
void getAllPeaksCodegen(const array<double, 1>& y, array<std::int32_t, 1>& iPk, array<std::int32_t, 1>& iInf,
                        array<std::int32_t, 1>& iInflect);

// The same scan into caller buffers of n entries each, with their counts
// (the electrical module's nine-sample form).
void getAllPeaksCodegen(const double* y, std::int32_t n, std::int32_t* iPk, std::int32_t* iPk_size, std::int32_t* iInf,
                        std::int32_t* iInf_size, std::int32_t* iInflect, std::int32_t* iInflect_size);

// Keeps, in order, each candidate p with y(p) > -Inf and
// y(p) - fmax(y(p - 1), y(p + 1)) >= 0. Candidates must lie within 2..N-1,
// as the scan's finite peaks do. iPk needs room for n entries.
void removeSmallPeaks(const double* y, const std::int32_t* iFinite, std::int32_t n, std::int32_t* iPk,
                      std::int32_t* iPk_size);

// Sorted union of the ascending position lists a and b, each value once (c),
// with the position of its first occurrence in a (ia), or in b when it is
// not in a (ib).
void do_vectors(const array<std::int32_t, 1>& a, const array<std::int32_t, 1>& b, array<std::int32_t, 1>& c,
                array<std::int32_t, 1>& ia, array<std::int32_t, 1>& ib);

// The minimum-distance step at distance 0: idx = 1, 2, ..., n and
// *idx_size = n (0 and nothing written for n <= 0).
void findPeaksSeparatedByMoreThanMinPeakDistance(std::int32_t n, std::int32_t* idx, std::int32_t* idx_size);

// Reorders the order list idx (positions into the union list iPk) by the
// values y(iPk(idx(k))): NaN first, then descending, stable.
void orderPeaks(const array<double, 1>& y, const array<std::int32_t, 1>& iPk, array<std::int32_t, 1>& idx);

}  // namespace numeric::coder
