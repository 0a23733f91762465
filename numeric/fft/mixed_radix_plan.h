// The plans of the mixed-radix transform (mixed_radix.h); not part of the
// library's interface.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "numeric/common.h"
#include "numeric/fft/mixed_radix_stages.h"

namespace numeric::coder::internal {

// A complex forward transform of `length` points: Stockham stages of radix
// 8, 4, 2, 3, 5, odd primes up to kLargestDirectRadix, and larger primes whose
// butterflies are transforms on the plan of the prime's own length. A
// prime length above kLargestDirectRadix runs Bluestein's convolution on a
// length of factors 2, 3 and 5 alone (smooth_length of 2 length - 1),
// transformed by a plan of that length.
struct MixedRadixPlan {
    int length = 0;
    std::vector<int> radices;
    // Stage s, butterfly p, output u >= 1: e^(-2 pi i p u / L_s) at
    // p * (radix - 1) + u - 1, L_s the stage's sub-length.
    std::vector<std::vector<creal_T>> twiddles;
    // Roots of unity of each stage's radix where it is an odd prime above 5:
    // cos and sin of 2 pi k / radix, k = 0 ... radix - 1.
    std::vector<std::vector<double>> rootsCos;
    std::vector<std::vector<double>> rootsSin;
    // The plan of each stage's radix where it is a prime above
    // kLargestDirectRadix (null for the others).
    std::vector<std::shared_ptr<const MixedRadixPlan>> primes;

    // Bluestein: the chirp e^(-pi i k^2 / length), the forward transform of
    // the conjugate chirp laid out on the circle of `inner->length` points,
    // divided by that length.
    std::vector<creal_T> chirp;
    std::vector<creal_T> kernel;
    std::shared_ptr<const MixedRadixPlan> inner;
};

// The largest prime radix the stages take directly.
inline constexpr int kLargestDirectRadix = 31;

// A length of factors 2, 3 and 5 alone not below `needed` (>= 1): of those
// up to a quarter above the smallest, the one whose stages cost least (a
// power of two and three before one of many fives); 0 when it would not
// fit 32 bits (never for a needed length up to 2 kMaxTransformLength).
int smooth_length(long long needed);

// The plan of an n-point complex transform (1 <= n <= kMaxTransformLength).
MixedRadixPlan make_mixed_radix_plan(int n);

// Memory the plan holds, in bytes; the plans it runs on (inner, primes) are
// kept in the store on their own.
std::size_t mixed_radix_plan_bytes(const MixedRadixPlan& plan);

// Complex entries of work memory a transform on the plan needs.
std::size_t mixed_radix_work_entries(const MixedRadixPlan& plan);

// The forward transform of x[0 ... length - 1] in y, which may be x; work
// holds mixed_radix_work_entries(plan) entries, apart from x and y.
void mixed_radix_transform(const MixedRadixPlan& plan, const creal_T* x, creal_T* y, creal_T* work);

// The first `stages` stages alone (0 < stages <= plan.radices.size(), no
// Bluestein plan), their result in y: the values pass through y and the two
// spare arrays of `length` entries, apart from y and each other (x may be
// the first); scratch holds mixed_radix_scratch_entries(plan) entries.
void mixed_radix_stages(const MixedRadixPlan& plan, int stages, const creal_T* x, creal_T* y, creal_T* const spare[2],
                        creal_T* scratch);

// Entries the butterflies of the plan's prime stages need.
std::size_t mixed_radix_scratch_entries(const MixedRadixPlan& plan);

// The last stage of the plan (its butterflies' stride and twiddles); the
// plan has stages and its last radix is a direct one.
Stage last_stage(const MixedRadixPlan& plan);

// A real forward transform of `length` points: an even length through a
// complex transform of half the length and a recombination, an odd one
// through a complex transform of the whole length.
struct RealMixedRadixPlan {
    int length = 0;
    std::shared_ptr<const MixedRadixPlan> complex;
    // Even lengths: -i e^(-2 pi i k / length), k = 0 ... length / 2, the
    // factors of the recombination (recombine_real).
    std::vector<creal_T> recombination;
};

// The plans of the process's store (shared_plans.h), made where none is kept.
std::shared_ptr<const MixedRadixPlan> cached_mixed_radix_plan(int n);
std::shared_ptr<const RealMixedRadixPlan> cached_real_mixed_radix_plan(int n);

}  // namespace numeric::coder::internal
