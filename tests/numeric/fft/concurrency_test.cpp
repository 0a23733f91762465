#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fft_test_helpers.h"
#include "numeric/numeric.h"

using fft_test::column;
using fft_test::same_bits;
using fft_test::test_signal;

namespace {

// Forward transforms and analytic signals of one length, concatenated.
std::vector<creal_T> transforms_of(int n) {
    const coder::array<double, 1> x = column(test_signal(n));
    coder::array<creal_T, 1> spectrum, analytic, padded;
    numeric::coder::fft(x, spectrum);
    numeric::coder::HilbertColumnwise(x, analytic);
    numeric::coder::fft(x, 16.0 * n, padded);
    std::vector<creal_T> all(spectrum.begin(), spectrum.end());
    all.insert(all.end(), analytic.begin(), analytic.end());
    all.insert(all.end(), padded.begin(), padded.end());
    return all;
}

}  // namespace

// Two threads running the same transforms at once give, bit for bit, what
// one thread alone gives: no routine shares work memory between calls.
TEST(TransformThreads, TwoThreadsAtOnceGiveTheSameBits) {
    const std::vector<int> lengths = {1000, 1024, 999, 2000, 2048, 4096, 1001, 6};
    std::vector<std::vector<creal_T>> expected;
    for (int n : lengths) expected.push_back(transforms_of(n));

    bool mismatch[2] = {false, false};
    const auto worker = [&](int id) {
        for (int round = 0; round < 10; ++round) {
            for (std::size_t i = 0; i < lengths.size(); ++i) {
                // The two threads walk the lengths in opposite orders, so
                // different sizes overlap as well as equal ones.
                const std::size_t index = id == 0 ? i : lengths.size() - 1 - i;
                if (!same_bits(transforms_of(lengths[index]), expected[index])) mismatch[id] = true;
            }
        }
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();
    EXPECT_FALSE(mismatch[0]);
    EXPECT_FALSE(mismatch[1]);
}
