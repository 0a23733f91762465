/*
 * Measures rotor lines in bands built from the current frequency estimate, either all three
 * together on one analytic signal or the first alone. The zt410 variants use their own band and
 * the modulus-over-N rule. The _2 variants fix dt to kZt410_2SampleInterval and leave context at
 * its default.
 */
#include "numeric/line_finders/line_finders.h"

namespace numeric::coder {

using internal::AmplitudeRule;

void find_rotor_freq_all(const array<double, 2>& x, double f, double dt, double N, double* A1, double* A2, double* A3,
                         double* F1, double* F2, double* F3, double* P1, double* P2, double* P3,
                         const TransformContext& context) {
    // Bands for orders 1, 2 and 3 of rotor_line_band. lines[k] matches bands[k], so A1, F1 and P1
    // come from the order-1 band.
    const internal::LineBand bands[3] = {internal::rotor_line_band(1, f), internal::rotor_line_band(2, f),
                                         internal::rotor_line_band(3, f)};
    internal::MeasuredLine lines[3];
    // One hilbert transform serves all three bands instead of one per band.
    internal::measure_lines(x, dt, N, bands, 3, AmplitudeRule::parts_over_n_then_modulus, context, lines);
    *A1 = lines[0].amplitude;
    *A2 = lines[1].amplitude;
    *A3 = lines[2].amplitude;
    *F1 = lines[0].frequency;
    *F2 = lines[1].frequency;
    *F3 = lines[2].frequency;
    *P1 = lines[0].flag;
    *P2 = lines[1].flag;
    *P3 = lines[2].flag;
}

double find_rotor_freq(const array<double, 2>& x, double* f, double dt, double N, const TransformContext& context) {
    double flag;
    // *f is read to build the band and then overwritten with the found frequency; the flag is
    // discarded.
    return internal::measure_line_over_f(x, f, dt, internal::rotor_line_band(1, *f), N,
                                         AmplitudeRule::parts_over_n_then_modulus, context, &flag);
}

double find_rotor_freq_zt410(const array<double, 2>& x, double* f, double dt, double N,
                             const TransformContext& context) {
    double flag;
    // Same as find_rotor_freq, but with the zt410 band and the modulus taken before dividing by N.
    return internal::measure_line_over_f(x, f, dt, internal::zt410_rotor_line_band(*f), N,
                                         AmplitudeRule::modulus_over_n, context, &flag);
}

double find_rotor_freq_zt410_2(const array<double, 2>& x, double* f, double N) {
    return find_rotor_freq_zt410(x, f, kZt410_2SampleInterval, N);
}

void find_rotor_freq_all_zt410_2(const array<double, 2>& x, double f, double N, double* A1, double* A2, double* A3,
                                 double* F1, double* F2, double* F3, double* P1, double* P2, double* P3) {
    // The frequency f is passed by value here, so the caller's estimate is not overwritten.
    find_rotor_freq_all(x, f, kZt410_2SampleInterval, N, A1, A2, A3, F1, F2, F3, P1, P2, P3);
}

}  // namespace numeric::coder
