/*
 * Measures the oil-whirl line in the band that oil_whirl_band builds from the incoming *f. The
 * found frequency overwrites *f, the amplitude goes to *A and the peak flag to *P.
 */
#include "numeric/line_finders/line_finders.h"

namespace numeric::coder {

void find_oil_whirl_instability_freq(const array<double, 2>& x, double* f, double dt, double N, double* A, double* P,
                                     const TransformContext& context) {
    *A = internal::measure_line_over_f(x, f, dt, internal::oil_whirl_band(*f), N,
                                       internal::AmplitudeRule::modulus_over_n, context, P);
}

void find_oil_whirl_instability_freq_zt410_2(const array<double, 2>& x, double* f, double N, double* A, double* P) {
    // Fixes dt to kZt410_2SampleInterval; context takes its default.
    find_oil_whirl_instability_freq(x, f, kZt410_2SampleInterval, N, A, P);
}

}  // namespace numeric::coder
