// The process keeps the plans of the lengths transformed last, a plan made
// for one direction giving way to one of both; whatever ran before, every
// call must give the bits of the first call of its length, which made its
// plan.
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "fft_test_helpers.h"
#include "numeric/numeric.h"

using fft_test::column;
using fft_test::same_bits;
using fft_test::test_signal;

namespace {

enum class Routine { forward, inverse, analytic, padded, columns };

std::vector<creal_T> values(const coder::array<creal_T, 1>& y) { return {y.begin(), y.end()}; }

std::vector<creal_T> run(Routine routine, int n) {
    const coder::array<double, 1> x = column(test_signal(n));
    coder::array<creal_T, 1> y;
    switch (routine) {
        case Routine::forward: numeric::coder::fft(x, y); return values(y);
        case Routine::inverse: {
            // A spectrum with a distinct imaginary part, so that the inverse
            // is not the conjugate symmetric case alone.
            coder::array<creal_T, 1> spectrum;
            spectrum.set_size(n);
            for (int k = 0; k < n; ++k) spectrum[k] = {x[k], 0.5 - x[n - 1 - k]};
            numeric::coder::ifft(spectrum, y);
            return values(y);
        }
        case Routine::analytic: numeric::coder::HilbertColumnwise(x, y); return values(y);
        case Routine::padded: numeric::coder::fft(x, 3.0 * n + 1.0, y); return values(y);
        case Routine::columns: {
            // Two columns of n / 2 samples (at least one) to n points.
            const int rows = std::max(1, n / 2);
            coder::array<double, 2> matrix;
            matrix.set_size(rows, 2);
            for (int i = 0; i < 2 * rows; ++i) matrix[i] = x[i % n];
            coder::array<creal_T, 2> spectra;
            numeric::coder::fft_columns(matrix, n, spectra);
            return {spectra.begin(), spectra.end()};
        }
    }
    return {};
}

// The result on a new thread, which has no work memory yet.
std::vector<creal_T> fresh(Routine routine, int n) {
    std::vector<creal_T> result;
    std::thread([&] { result = run(routine, n); }).join();
    return result;
}

}  // namespace

TEST(PlanReuse, InterleavedLengthsAndDirectionsGiveTheBitsOfAFreshThread) {
    // More lengths than a thread keeps, radix-2 and Bluestein, odd and even,
    // so that plans are reused, evicted and made again.
    const std::vector<int> lengths = {2000, 6, 1001, 16, 999, 2048, 7, 1000, 12, 4096, 1};
    const Routine routines[] = {Routine::forward, Routine::inverse, Routine::analytic, Routine::padded,
                                Routine::columns};
    std::map<std::pair<Routine, int>, std::vector<creal_T>> expected;
    for (Routine routine : routines) {
        for (int n : lengths) expected[{routine, n}] = fresh(routine, n);
    }
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            // Odd rounds walk backwards, and the routines rotate, so each
            // length meets plans left behind by different predecessors.
            const int n = lengths[round % 2 == 0 ? i : lengths.size() - 1 - i];
            const Routine routine = routines[(i + round) % std::size(routines)];
            EXPECT_TRUE(same_bits(run(routine, n), expected[{routine, n}]))
                << "routine " << static_cast<int>(routine) << ", n = " << n << ", round " << round;
        }
    }
}

// A long length (an odd length near 300 000 convolves on 2^20 points) and a
// short one in turn: each call gives the bits of the first.
TEST(PlanReuse, LongAndShortLengthsInTurnGiveTheBitsOfTheirFirstCalls) {
    const int large = 300007;
    const std::vector<creal_T> expected_large = fresh(Routine::forward, large);
    const std::vector<creal_T> expected_small = fresh(Routine::analytic, 2000);
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(same_bits(run(Routine::analytic, 2000), expected_small)) << "round " << round;
        EXPECT_TRUE(same_bits(run(Routine::forward, large), expected_large)) << "round " << round;
    }
}
