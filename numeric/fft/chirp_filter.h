// What a Bluestein transform derives from its length alone, and the
// transforms that run on it; not part of the library's interface. Callers
// have checked the sizes (bluestein_sizes_fit and tables long enough).
#pragma once

#include <vector>

#include "numeric/common.h"
#include "numeric/fft/kernels.h"

namespace numeric::coder::internal {

// The chirp of one length and direction, its transform at the convolution
// length, and, for the forward transform of an even length, the tables of 2N
// points its recombination reads. Built once, it serves any number of
// transforms of that length and direction. Its convolutions read the tables
// at `stride` (2 on the half-length path) and run on `path`; the twiddles of
// their wide stages are laid out once by lay_out_convolution or, left empty,
// per call.
struct ChirpFilter {
    coder::array<creal_T, 1> chirp;
    std::vector<creal_T> spectrum;
    coder::array<double, 2> cos2;
    coder::array<double, 2> sin2;
    int stride = 1;
    kernels::Path path = kernels::Path::baseline;
    std::vector<double> forwardStages;
    std::vector<double> inverseStages;
};

// Forward filter of an n-point transform on tables of convLength points: an
// even n uses the half-width chirp on convolutions of convLength/2 points.
ChirpFilter forward_chirp_filter(int n, int convLength, const coder::array<double, 2>& cosTable,
                                 const coder::array<double, 2>& sinTable, kernels::Path path);

// The spectrum and the recombination tables of the forward filter of an
// even n on convolutions of convLength/2 points, from its chirp of half-width
// n/2 (filter.chirp is left as it is).
void add_half_length_parts(const creal_T* chirp, int n, int convLength, const coder::array<double, 2>& cosTable,
                           const coder::array<double, 2>& sinTable, kernels::Path path, ChirpFilter& filter);

// Inverse filter of an n-point transform on tables of convLength points.
ChirpFilter inverse_chirp_filter(int n, int convLength, const coder::array<double, 2>& cosTable,
                                 const coder::array<double, 2>& sinTable, kernels::Path path);

// Lays out the twiddles of the filter's convolution stages (forward on
// sinTable, inverse on sinTableInv) for the wide path, so that its
// transforms need not; nothing on the baseline path.
void lay_out_convolution(ChirpFilter& filter, int convLength, const coder::array<double, 2>& cosTable,
                         const coder::array<double, 2>& sinTable, const coder::array<double, 2>& sinTableInv);

// Entries of work memory the forward or the inverse transform of n points
// on convolutions of convLength points uses.
std::size_t chirp_work_entries(int n, int convLength, bool forward);

// Forward transform of x cut or zero-extended to n points, on the forward
// filter; work holds chirp_work_entries(convLength) entries.
void bluestein_forward(const coder::array<double, 1>& x, int n, int convLength, const coder::array<double, 2>& cosTable,
                       const coder::array<double, 2>& sinTable, const coder::array<double, 2>& sinTableInv,
                       const ChirpFilter& filter, creal_T* work, coder::array<creal_T, 1>& y);

// Inverse transform of x cut or zero-extended to n points, divided by n.
void bluestein_inverse(const coder::array<creal_T, 1>& x, int n, int convLength,
                       const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable,
                       const coder::array<double, 2>& sinTableInv, const ChirpFilter& filter, creal_T* work,
                       coder::array<creal_T, 1>& y);

// The half-length forward transform of an even n on convolutions of
// convLength/2 points: chirp is the forward chirp of half-width n/2 and
// spectrum its transform on the forward tables read at every second entry;
// the convolution's stages read `forward` and `inverse` (those tables at
// stride 2). y is brought to n entries, every one of them written.
void half_length_bluestein(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y, int n, int convLength,
                           const coder::array<creal_T, 1>& chirp, const creal_T* spectrum,
                           const kernels::Twiddles& forward, const kernels::Twiddles& inverse,
                           const coder::array<double, 2>& cos2, const coder::array<double, 2>& sin2, creal_T* work);

}  // namespace numeric::coder::internal
