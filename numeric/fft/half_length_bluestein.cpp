// Forward transform of a real column of even length N that is not a power of
// two: pairs of samples packed into N/2 complex values, a chirp-z transform of
// N/2 points on convolutions of L/2 points, and a recombination of the N/2
// bins into all N.
#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"

namespace numeric::coder::internal {

void doHalfLengthBluestein(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y, int transformLength,
                           int convLength, const coder::array<creal_T, 1>& chirp,
                           const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable,
                           const coder::array<double, 2>& cosTableInv, const coder::array<double, 2>& sinTableInv) {
    const int n = transformLength;
    const int half = n / 2;
    const bool fits = n % 2 == 0 && kernels::bluestein_sizes_fit(n, convLength) && chirp.numel() >= n - 1;
    const int m = convLength / 2;
    const long long needed = kernels::twiddle_entries_needed(m, 2);
    if (!fits || cosTable.numel() < needed || sinTable.numel() < needed || cosTableInv.numel() < needed ||
        sinTableInv.numel() < needed) {
        y.set_size(0);
        return;
    }
    y.set_size(n);

    // Tables of 2N points give the recombination factors 1 -+ i*exp(-2*pi*i*t/N).
    coder::array<double, 2> c2;
    coder::array<double, 2> s2;
    coder::array<double, 2> unused;
    generate_twiddle_tables(2 * n, 1, c2, s2, unused);

    // Sample pairs weighted by the conjugate chirp.
    std::vector<creal_T> z(static_cast<std::size_t>(half));
    const kernels::Pairing pairing = kernels::pair_samples(x.numel(), n);
    for (int t = 0; t < pairing.pairs; ++t) {
        z[t] = kernels::multiply_conj(chirp[t + half - 1], {x[2 * t], x[2 * t + 1]});
    }
    if (pairing.tail) {
        const int t = pairing.pairs;
        z[t] = kernels::multiply_conj(chirp[half + t - 1], {x[2 * t], 0.0});
    }

    // The half-length tables are the even entries of the L-point tables.
    const std::vector<creal_T> g = kernels::chirp_convolution(
        z.data(), half, chirp.data(), n - 1, m, {cosTable.data(), sinTable.data(), 2},
        {cosTableInv.data(), sinTableInv.data(), 2});
    for (int t = 0; t < half; ++t) z[t] = kernels::multiply_conj(chirp[t + half - 1], g[t + half - 1]);

    // Bins t and t + N/2 from Z[t] and Z[(N/2 - t) mod N/2].
    for (int t = 0; t < half; ++t) {
        const creal_T a{s2[2 * t] + 1.0, -c2[2 * t]};
        const creal_T b{1.0 - s2[2 * t], c2[2 * t]};
        const creal_T& u = z[t];
        const creal_T& v = z[t == 0 ? 0 : half - t];
        y[t] = kernels::recombine(u, v, a, b);
        y[t + half] = kernels::recombine(u, v, b, a);
    }
}

}  // namespace numeric::coder::internal
