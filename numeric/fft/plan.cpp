// Plan sizes and twiddle tables of a transform.
#include <cmath>
#include <vector>

#include "numeric/fft/fft.h"
#include "numeric/fft/transform_pieces.h"

namespace numeric::coder::internal {

unsigned char is_radix2_length(int n) {
    // Bitwise on the 32-bit pattern; unsigned so that no length overflows.
    const auto bits = static_cast<unsigned>(n);
    return ((bits - 1u) & bits) == 0u ? 1 : 0;
}

void get_algo_sizes(int n, unsigned char radix2, int* convLength, int* tableLength) {
    *convLength = 1;
    if (radix2) {
        *tableLength = n;
        return;
    }
    if (n > kMaxTransformLength) {
        // 2n - 1 would need a convolution length beyond 32 bits.
        *convLength = 0;
        *tableLength = 0;
        return;
    }
    if (n > 0) {
        const int m = 2 * n - 1;
        int exponent = 0;
        if (m > 1) {
            int lo = 0;
            int hi = 31;
            while (hi - lo > 1) {
                const int mid = (lo + hi) >> 1;
                const int v = 1 << mid;
                if (v == m) {
                    hi = mid;
                    break;
                }
                if (v > m) {
                    hi = mid;
                } else {
                    lo = mid;
                }
            }
            exponent = hi;
        }
        *convLength = 1 << exponent;
    }
    *tableLength = *convLength;
}

void generate_twiddle_tables(int tableLength, unsigned char radix2, coder::array<double, 2>& cosTable,
                             coder::array<double, 2>& sinTable, coder::array<double, 2>& sinTableInv) {
    if (tableLength < 1 || tableLength > (1 << 30)) {
        cosTable.set_size(1, 0);
        sinTable.set_size(1, 0);
        sinTableInv.set_size(1, 0);
        return;
    }
    // Quarter-wave table: cosines up to pi/4, then sines of the complement,
    // so that every entry comes from an argument between 0 and pi/4.
    const double e = 6.283185307179586 / static_cast<double>(tableLength);
    const int n = tableLength / 4;
    std::vector<double> q(static_cast<std::size_t>(n) + 1);
    q[0] = 1.0;
    const int g = n / 2 - 1;
    for (int k = 0; k <= g; ++k) q[k + 1] = std::cos((static_cast<double>(k) + 1.0) * e);
    for (int j = g + 2; j <= n - 1; ++j) q[j] = std::sin(static_cast<double>(n - j) * e);
    q[n] = 0.0;

    const int m = n;
    const int w = 2 * m;
    cosTable.set_size(1, w + 1);
    sinTable.set_size(1, w + 1);
    cosTable[0] = 1.0;
    sinTable[0] = 0.0;
    if (!radix2) {
        sinTableInv.set_size(1, w + 1);
        sinTableInv[0] = 0.0;  // never read by a butterfly
        for (int j = 1; j <= m; ++j) sinTableInv[j] = q[m - j];
        for (int j = m + 1; j <= w; ++j) sinTableInv[j] = q[j - m];
    }
    for (int j = 1; j <= m; ++j) {
        cosTable[j] = q[j];
        sinTable[j] = -q[m - j];
    }
    for (int j = m + 1; j <= w; ++j) {
        cosTable[j] = -q[w - j];
        sinTable[j] = -q[j - m];
    }
    if (radix2) sinTableInv.set_size(1, 0);
}

}  // namespace numeric::coder::internal
