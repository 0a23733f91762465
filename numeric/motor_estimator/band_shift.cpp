// Band shift of the fine stage: the supply line moved to the nominal supply
// frequency and a band of about +-1.5 Hz (+-1.8 Hz on 60 Hz mains) around it
// kept.
#include "numeric/filtering/filtering.h"
#include "numeric/motor_estimator/mixing.h"
#include "numeric/motor_estimator/motor_estimator.h"

namespace numeric::coder {

void cor_re_im_freal(const array<double, 2>& x, const array<double, 2>& t, double f, double N, array<creal_T, 2>& z,
                     Mains mains) {
    internal::MixedBand band;
    internal::mix_and_band_pass(x, t, internal::mixing_samples(x, t, N), kTwoPi * f, 1.0,
                                static_cast<internal::RealRowFilter>(filter), mains, band);
    z = band.z;
}

}  // namespace numeric::coder
