// Complex radix-2 transforms of a power-of-two length.
#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/fft/transform_pieces.h"
#include "numeric/fft/transform_plan.h"

namespace numeric::coder::internal {

namespace {

bool radix2_fits(int n, const coder::array<double, 2>& cosTable, const coder::array<double, 2>& sinTable) {
    const long long needed = kernels::twiddle_entries_needed(n, 1);
    return kernels::is_power_of_two(n) && cosTable.numel() >= needed && sinTable.numel() >= needed;
}

}  // namespace

void radix2_complex(const coder::array<creal_T, 1>& x, int n, const kernels::Twiddles& w, coder::array<creal_T, 1>& y) {
    y.set_size(n);
    if (x.numel() == 0) {
        for (creal_T& v : y) v = {0.0, 0.0};
        return;
    }
    kernels::radix2_transform(x.data(), x.numel(), n, w, y.data());
}

void r2br_r2dit_trig_impl(const coder::array<creal_T, 1>& x, int n, const coder::array<double, 2>& cosTable,
                          const coder::array<double, 2>& sinTable, coder::array<creal_T, 1>& y) {
    if (!radix2_fits(n, cosTable, sinTable)) {
        y.set_size(0);
        return;
    }
    if (&x == &y) {
        // In place: the entries are gathered out of order, so read a copy.
        const coder::array<creal_T, 1> input = x;
        r2br_r2dit_trig_impl(input, n, cosTable, sinTable, y);
        return;
    }
    radix2_complex(x, n, {cosTable.data(), sinTable.data(), 1, kernels::default_path(), nullptr}, y);
}

void b_r2br_r2dit_trig(const coder::array<creal_T, 1>& x, int n, const coder::array<double, 2>& cosTable,
                       const coder::array<double, 2>& sinTable, coder::array<creal_T, 1>& y) {
    r2br_r2dit_trig_impl(x, n, cosTable, sinTable, y);
    kernels::scale_by_reciprocal(y.data(), y.numel());
}

}  // namespace numeric::coder::internal
