#include "calc_modul_7Q_full/analytic_row.h"

#include "numeric/fft/fft.h"

namespace calc_modul_7Q_full_ns {

void analytic_row(const coder::array<double, 2>& x, coder::array<creal_T, 2>& z) {
    const std::int32_t n = x.numel();
    coder::array<double, 1> column;
    column.set_size(n);
    for (std::int32_t i = 0; i < n; ++i) column[i] = x[i];
    coder::array<creal_T, 1> analytic;
    numeric::coder::HilbertColumnwise(column, analytic);
    z.set_size(1, analytic.size(0));
    for (std::int32_t i = 0; i < analytic.size(0); ++i) z[i] = analytic[i];
}

}  // namespace calc_modul_7Q_full_ns
