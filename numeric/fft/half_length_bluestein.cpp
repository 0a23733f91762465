// Forward transform of a real column of even length N that is not a power of
// two: pairs of samples packed into N/2 complex values, a chirp-z transform of
// N/2 points on convolutions of L/2 points, and a recombination of the N/2
// bins into all N.
#include <vector>

#include "numeric/fft/chirp_filter.h"
#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/fft/transform_pieces.h"

namespace numeric::coder::internal {

void doHalfLengthBluestein(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y, int transformLength,
                           int convLength, const coder::array<creal_T, 1>& chirp,
                           const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable,
                           const coder::array<double, 2>& cosTableInv, const coder::array<double, 2>& sinTableInv) {
    const int n = transformLength;
    const bool fits = n % 2 == 0 && kernels::bluestein_sizes_fit(n, convLength) && chirp.numel() >= n - 1;
    const int m = convLength / 2;
    const long long needed = kernels::twiddle_entries_needed(m, 2);
    if (!fits || cosTable.numel() < needed || sinTable.numel() < needed || cosTableInv.numel() < needed ||
        sinTableInv.numel() < needed) {
        y.set_size(0);
        return;
    }
    // The caller's chirp stands in for the filter's own.
    const kernels::Path path = kernels::default_path();
    ChirpFilter filter;
    add_half_length_parts(chirp.data(), n, convLength, cosTable, sinTable, path, filter);
    std::vector<creal_T> work(chirp_work_entries(n, convLength, true));
    half_length_bluestein(
        x, y, n, convLength, chirp, filter.spectrum.data(), {cosTable.data(), sinTable.data(), 2, path, nullptr},
        {cosTableInv.data(), sinTableInv.data(), 2, path, nullptr}, filter.cos2, filter.sin2, work.data());
}

void half_length_bluestein(const coder::array<double, 1>& x, coder::array<creal_T, 1>& y, int n, int convLength,
                           const coder::array<creal_T, 1>& chirp, const creal_T* spectrum,
                           const kernels::Twiddles& forward, const kernels::Twiddles& inverse,
                           const coder::array<double, 2>& cos2, const coder::array<double, 2>& sin2, creal_T* work) {
    const int half = n / 2;
    const int m = convLength / 2;
    y.set_size(n);

    // Sample pairs weighted by the conjugate chirp, behind the 2m entries the
    // convolution works in.
    creal_T* z = work + 2 * static_cast<std::ptrdiff_t>(m);
    const kernels::Pairing pairing = kernels::pair_samples(x.numel(), n);
    for (int t = 0; t < pairing.pairs; ++t) {
        z[t] = kernels::multiply_conj(chirp[t + half - 1], {x[2 * t], x[2 * t + 1]});
    }
    int written = pairing.pairs;
    if (pairing.tail) {
        const int t = pairing.pairs;
        z[t] = kernels::multiply_conj(chirp[half + t - 1], {x[2 * t], 0.0});
        ++written;
    }
    // The convolution reads every pair: zeros past the record.
    for (int t = written; t < half; ++t) z[t] = {0.0, 0.0};

    const creal_T* g = kernels::chirp_convolution(z, half, spectrum, m, forward, inverse, work);
    for (int t = 0; t < half; ++t) z[t] = kernels::multiply_conj(chirp[t + half - 1], g[t + half - 1]);

    // Bins t and t + N/2 from Z[t] and Z[(N/2 - t) mod N/2].
    for (int t = 0; t < half; ++t) {
        const creal_T a{sin2[2 * t] + 1.0, -cos2[2 * t]};
        const creal_T b{1.0 - sin2[2 * t], cos2[2 * t]};
        const creal_T& u = z[t];
        const creal_T& v = z[t == 0 ? 0 : half - t];
        y[t] = kernels::recombine(u, v, a, b);
        y[t + half] = kernels::recombine(u, v, b, a);
    }
}

}  // namespace numeric::coder::internal
