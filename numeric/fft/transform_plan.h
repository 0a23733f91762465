// The plan of one transform length, shared by the entry points of this
// folder; not part of the library's interface.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "numeric/common.h"
#include "numeric/fft/chirp_filter.h"
#include "numeric/fft/shared_plans.h"

namespace numeric::coder::internal {

// Radix-2 flag, sizes and forward tables of an n-point transform, made in the
// order every transform follows: flag, get_algo_sizes, generate_twiddle_tables.
// What a direction needs beyond them (the chirp filters, the positive sines
// of the radix-2 inverse, the twiddles laid out for the wide stages) is added
// for the directions it is made for, so that repeated transforms of one
// length compute it once. Its radix-2 stages run on `path`. A made plan is
// only read by the transforms: their work memory belongs to the thread that
// runs them.
struct TransformPlan {
    int length = 0;
    kernels::Path path = kernels::Path::baseline;
    unsigned char radix2 = 0;
    int convLength = 0;
    int tableLength = 0;
    coder::array<double, 2> cosTable;
    coder::array<double, 2> sinTable;
    coder::array<double, 2> sinTableInv;

    unsigned directions = 0;
    ChirpFilter forwardFilter;
    ChirpFilter inverseFilter;
    coder::array<double, 2> positiveSin;
    std::vector<double> forwardStages;
    std::vector<double> inverseStages;
};

// The plan of an n-point transform prepared for `directions` (kForward,
// kInverse or both), 1 <= n <= kMaxTransformLength; the stages run on
// `path`, or on the baseline where this processor lacks it.
TransformPlan make_plan(int n, kernels::Path path, unsigned directions);

// Memory the plan holds, in bytes.
std::size_t plan_bytes(const TransformPlan& plan);

// The plan of an n-point transform (1 <= n <= kMaxTransformLength), prepared
// for `directions` at least, on the default path: kept in the process's one
// store of prepared items (shared_plans.h) for every thread's next calls;
// the plan returned stays valid while the pointer is held.
std::shared_ptr<const TransformPlan> cached_plan(int n, unsigned directions);

// Work memory of `entries` entries for a transform of the calling thread,
// kept at the largest size the thread has needed, so that a steady run of
// transforms allocates none; not in the store of prepared items, as every
// transform writes it. Its entries are not cleared: each transform writes
// an entry before it reads it. No transform runs inside another, so one
// block per thread serves them all; it is good until the thread's next call.
creal_T* transform_work(std::size_t entries);

// Forward transform of x (not empty) cut or zero-extended to plan.length, on
// a plan made for the forward direction.
void forward_real(const coder::array<double, 1>& x, const TransformPlan& plan, coder::array<creal_T, 1>& y);

// Inverse transform of x cut or zero-extended to plan.length, scaled by
// 1/length: on the radix-2 path a multiplication by the reciprocal, on the
// Bluestein path a division; on a plan made for the inverse direction. x and
// y may be the same array.
void inverse_complex(const coder::array<creal_T, 1>& x, const TransformPlan& plan, coder::array<creal_T, 1>& y);

// Analytic signal of x (1 <= x.numel() == plan.length) on a plan of both
// directions, formed in y.
void analytic_signal(const coder::array<double, 1>& x, const TransformPlan& plan, coder::array<creal_T, 1>& y);

// A requested length as a transform length: n truncated toward zero, or 0
// when that is not a length from 1 to kMaxTransformLength.
int requested_length(double n);

// Keeps bin 0 (and, for an even length, bin N/2) of a spectrum, doubles the
// bins between them and clears the rest: the spectrum of the analytic signal.
void keep_positive_frequencies(coder::array<creal_T, 1>& spectrum);

// The forward real transform at a power-of-two n through the half-length
// transform whose stages read `half` (the n-point tables at stride 2); sizes
// checked by the caller.
void radix2_forward(const coder::array<double, 1>& x, int n, const kernels::Twiddles& half,
                    coder::array<creal_T, 1>& y);

// The n-point complex radix-2 transform of x (not y) on w, x cut or
// zero-extended; sizes checked by the caller.
void radix2_complex(const coder::array<creal_T, 1>& x, int n, const kernels::Twiddles& w, coder::array<creal_T, 1>& y);

}  // namespace numeric::coder::internal
