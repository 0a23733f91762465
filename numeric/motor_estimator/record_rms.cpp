#include "numeric/motor_estimator/record_rms.h"

#include <cmath>

#include "numeric/stats/sums.h"

namespace numeric::coder::internal {

double record_rms(const array<double, 2>& x) {
    array<double, 2> squares;
    squares.set_size(1, x.numel());
    for (std::int32_t k = 0; k < x.numel(); ++k) squares[k] = x[k] * x[k];
    return std::abs(std::sqrt(combineVectorElements(squares) / static_cast<double>(x.numel())));
}

}  // namespace numeric::coder::internal
