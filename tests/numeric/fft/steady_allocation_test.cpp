// A steady run of transforms of one length, default or mixed-radix,
// allocates nothing after its first call: the plan stays prepared in the process's store, the work memory with
// the thread, and the output in the caller's array. Every allocation of
// this test program passes through the counting operator new below; only
// the calls under test count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "fft_test_helpers.h"
#include "numeric/fft/shared_plans.h"
#include "numeric/numeric.h"

namespace {

// Allocations the counting thread made while counting.
thread_local bool counting = false;
thread_local long allocations = 0;

}  // namespace

// The replacements take their memory from malloc, as the library's own do;
// GCC, seeing a replaced new inlined beside its delete, takes the pair for
// a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t bytes) {
    if (counting) ++allocations;
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
    throw std::bad_alloc();
}

// The form that cannot throw too (std::stable_sort's buffer takes it):
// every plain form that the program's deletes free must be the program's.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using fft_test::column;
using fft_test::test_signal;

// Allocations of `call` run `rounds` times.
template <typename Call>
long allocations_of(Call call, int rounds) {
    allocations = 0;
    counting = true;
    for (int round = 0; round < rounds; ++round) call();
    counting = false;
    return allocations;
}

// Allocations of `call` run three times after a first call.
template <typename Call>
long steady_allocations(Call call) {
    call();
    return allocations_of(call, 3);
}

}  // namespace

TEST(SteadyTransforms, NoAllocationAfterTheFirstCall) {
    struct Case {
        int samples;
        double length;
        const char* algorithm;
    };
    // A power of two, odd and even Bluestein lengths, and the 16-fold padded
    // spectrum of a record of 73,242 samples (a half-length Bluestein
    // transform on convolutions of 2^21 points).
    const Case cases[] = {
        {4096, 4096, "radix-2"},
        {3001, 3001, "Bluestein, odd"},
        {16000, 16000, "Bluestein, half length"},
        {73242, 16.0 * 73242, "Bluestein, 1,171,872 points"},
    };
    for (const Case& c : cases) {
        const coder::array<double, 1> x = column(test_signal(c.samples));
        coder::array<creal_T, 1> y;
        // The counter sees what a first call allocates: at least its output.
        coder::array<creal_T, 1> first;
        EXPECT_GT(allocations_of([&] { numeric::coder::fft(x, c.length, first); }, 1), 0) << c.algorithm;
        EXPECT_EQ(steady_allocations([&] { numeric::coder::fft(x, c.length, y); }), 0) << c.algorithm;
        coder::array<creal_T, 1> mixed;
        EXPECT_EQ(steady_allocations([&] { numeric::coder::mixed_radix_fft(x, c.length, mixed); }), 0)
            << c.algorithm << ", mixed-radix";
        if (c.length != c.samples) continue;
        coder::array<creal_T, 1> analytic;
        EXPECT_EQ(steady_allocations([&] { numeric::coder::HilbertColumnwise(x, analytic); }), 0) << c.algorithm;
        coder::array<creal_T, 1> inverse;
        EXPECT_EQ(steady_allocations([&] { numeric::coder::ifft(y, inverse); }), 0) << c.algorithm;
        EXPECT_EQ(steady_allocations([&] { numeric::coder::ifft(inverse, inverse); }), 0) << c.algorithm;
    }
}

// A plan is made once for the process: another thread transforming the same
// length finds it prepared and adds nothing to the store.
TEST(SteadyTransforms, ThreadsSharePreparedPlans) {
    const coder::array<double, 1> x = column(test_signal(6006));
    coder::array<creal_T, 1> first;
    numeric::coder::fft(x, first);
    const std::size_t kept = numeric::coder::internal::shared_plan_bytes();
    coder::array<creal_T, 1> second;
    std::thread([&] { numeric::coder::fft(x, second); }).join();
    EXPECT_EQ(numeric::coder::internal::shared_plan_bytes(), kept);
    EXPECT_TRUE(fft_test::same_bits(std::vector<creal_T>(first.begin(), first.end()),
                                    std::vector<creal_T>(second.begin(), second.end())));
}
