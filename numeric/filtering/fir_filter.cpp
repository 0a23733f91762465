// Direct-form FIR filtering with real taps. Both loop orders of the sum are
// kept exactly: long rows tap by tap (each output gets its products in
// ascending tap order; on a processor with AVX2 output by output, on 256-bit
// vectors, in the same order), short rows sample by sample (descending tap
// order).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/fft/kernels.h"
#include "numeric/filtering/filtering.h"
#include "numeric/filtering/fir_wide.h"
#include "numeric/stats/row_length.h"

namespace numeric::coder {
namespace {

void add_product(double& acc, double tap, double sample) { acc += sample * tap; }

void add_product(creal_T& acc, double tap, const creal_T& sample) {
    acc.re += sample.re * tap;
    acc.im += sample.im * tap;
}

// acc[i] += x[i - k] * b[k] for k = 0 .. nb-1, i = k .. n-1.
template <typename Sample>
void accumulate_tap_major(const double* b, std::int32_t nb, const Sample* x, std::int32_t n, Sample* acc) {
    for (std::int32_t k = 0; k < nb; ++k) {
        for (std::int32_t i = k; i < n; ++i) add_product(acc[i], b[k], x[i - k]);
    }
}

// acc[j + k] += b[k] * x[j], input sample by input sample; taps that would
// reach past the last output are skipped.
template <typename Sample>
void accumulate_sample_major(const double* b, std::int32_t nb, const Sample* x, std::int32_t n, Sample* acc) {
    const std::int32_t full_rows = n > nb ? n - nb : 0;
    for (std::int32_t j = 0; j < full_rows; ++j) {
        for (std::int32_t k = 0; k < nb; ++k) add_product(acc[j + k], b[k], x[j]);
    }
    for (std::int32_t j = full_rows; j < n; ++j) {
        for (std::int32_t k = 0; k <= n - 1 - j; ++k) add_product(acc[j + k], b[k], x[j]);
    }
}

// The tap-major sums on 256-bit vectors: the samples as doubles, a complex
// one as two; the first nb - 1 outputs, which fewer taps reach, as above.
template <typename Sample>
void accumulate_tap_major_wide(const double* b, std::int32_t nb, const Sample* x, std::int32_t n, Sample* acc) {
    constexpr std::int32_t step = sizeof(Sample) / sizeof(double);
    const std::int32_t edge = nb - 1 < n ? nb - 1 : n;
    accumulate_tap_major(b, edge, x, edge, acc);
    internal::tap_sums_wide(b, nb, reinterpret_cast<const double*>(x), static_cast<std::int64_t>(step) * edge,
                            static_cast<std::int64_t>(step) * n, step, reinterpret_cast<double*>(acc));
}

template <typename Sample>
void fir(const double* b, std::int32_t nb, const array<Sample, 2>& x, array<Sample, 2>& y) {
    const std::int32_t n = row_length(x);
    const std::vector<Sample> input(x.data(), x.data() + n);
    std::vector<Sample> acc(static_cast<std::size_t>(n), Sample{});
    if (static_cast<std::int64_t>(n) >= 2 * static_cast<std::int64_t>(nb)) {
        if (nb > 0 && internal::kernels::default_path() == internal::kernels::Path::wide) {
            accumulate_tap_major_wide(b, nb, input.data(), n, acc.data());
        } else {
            accumulate_tap_major(b, nb, input.data(), n, acc.data());
        }
    } else {
        accumulate_sample_major(b, nb, input.data(), n, acc.data());
    }
    y.set_size(1, n);
    for (std::int32_t i = 0; i < n; ++i) y[i] = acc[static_cast<std::size_t>(i)];
}

template <typename Sample, std::size_t N>
void fir(const std::array<double, N>& taps, const array<Sample, 2>& x, array<Sample, 2>& y) {
    fir(taps.data(), static_cast<std::int32_t>(N), x, y);
}

template <std::size_t N>
void fir(const std::array<double, N>& table, Mains mains, const array<double, 2>& x, array<double, 2>& y) {
    fir(fir_tables::mains_taps(table, mains), static_cast<std::int32_t>(N), x, y);
}

}  // namespace

void b_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::b_filter, mains, x, y); }
void c_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::c_filter, mains, x, y); }
void d_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::d_filter, mains, x, y); }
void e_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::e_filter, mains, x, y); }
void f_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::f_filter, mains, x, y); }
void g_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::g_filter, mains, x, y); }
void l_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::l_filter, mains, x, y); }

void filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::filter, mains, x, y); }
void h_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::h_filter, mains, x, y); }
void i_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::i_filter, mains, x, y); }
void j_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::j_filter, mains, x, y); }
void k_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains) { fir(fir_tables::k_filter, mains, x, y); }

void b_filter(const array<creal_T, 2>& x, array<creal_T, 2>& y) { fir(fir_tables::b_filter_complex, x, y); }
void filter(const array<creal_T, 2>& x, array<creal_T, 2>& y) { fir(fir_tables::filter_complex, x, y); }

void filter(const double b[301], const array<creal_T, 2>& x, array<creal_T, 2>& y) {
    fir(b, fir_tables::short_taps, x, y);
}
void filter(const double b[501], const array<double, 2>& x, array<double, 2>& y) {
    fir(b, fir_tables::long_taps, x, y);
}
void filter(const double* b, const int b_size[2], const array<creal_T, 2>& x, array<creal_T, 2>& y) {
    fir(b, b_size[1] > 0 ? b_size[1] : 0, x, y);
}

void filter(const double b[301], const double x[4396], double y[4396]) {
    for (std::int32_t i = 0; i < fixed_filter_length; ++i) y[i] = 0.0;
    if (internal::kernels::default_path() == internal::kernels::Path::wide) {
        accumulate_tap_major_wide(b, fir_tables::short_taps, x, fixed_filter_length, y);
    } else {
        accumulate_tap_major(b, fir_tables::short_taps, x, fixed_filter_length, y);
    }
}

}  // namespace numeric::coder
