// Modified Bessel function I0 of a real argument z ≥ 0 by Amos's scheme for
// order 0 without scaling: power series for z ≤ 2, Miller's backward
// recurrence normalised by a Neumann series below the asymptotic bound, and
// the asymptotic expansion above it.
#include <algorithm>
#include <cmath>

#include "numeric/spectral/spectral.h"

namespace numeric::coder {
namespace {

constexpr double kTol = 2.220446049250313e-16;                // double epsilon
constexpr double kArm = 2.2250738585072014e-305;              // 1000 × smallest normal
constexpr double kRtr1 = 4.7170688552396617e-153;             // sqrt(kArm)
constexpr double kElim = 700.9217936944459;                   // exponent limit
constexpr double kRl = 21.784271729432426;                    // asymptotic region bound
constexpr double kRecurrenceScale = 1.0020841800044864e-289;  // kArm / kTol
constexpr double kInvTwoPi = 0.15915494309189535;
constexpr int kMaxAsymptoticTerms = 45;
constexpr int kMaxTruncationSteps = 80;

constexpr int kDone = 0;
constexpr int kOverflow = -1;
constexpr int kNoConvergence = -2;

double ln_gamma(double x) {
    gammaln(&x);
    return x;
}

// Power series Σ (z²/4)^j / (j!)² for 0 < z ≤ 2.
double series(double z) {
    if (z == 0.0 || z < kArm) {
        return 1.0;
    }
    const double h = 0.5 * z;
    const double c = z > kRtr1 ? h * h : 0.0;
    const double a = std::fabs(c);
    // Leading factor h^ν / Γ(ν + 1), which is 1 for order 0.
    const double lead = std::exp(0.0 * std::log(h) - ln_gamma(1.0));
    double s = 1.0;
    if (a >= kTol) {
        double term = 1.0;
        double q = 1.0;
        double d = 3.0;
        double g = 2.0;
        do {
            const double rq = 1.0 / q;
            term = rq * (term * c);
            s = s + term;
            q = q + d;
            d = d + 2.0;
            g = (g * a) * rq;
        } while (g > kTol * a);
    }
    return s * lead;
}

// Miller's backward recurrence for 2 < z < kRl.
int cmlri(double z, double* y) {
    const double iaz = std::floor(z);
    double ck = (iaz + 1.0) / z;
    const double rz = 2.0 / z;
    double p1 = 0.0;
    double p2 = 1.0;
    double ack = (1.0 + (iaz + 1.0)) / z;
    const double rho = std::sqrt(ack * ack - 1.0) + ack;
    const double rho2 = rho * rho;
    const double tst = (rho2 + rho2) / ((rho - 1.0) * (rho2 - 1.0)) / kTol;

    // Number of recurrence steps needed for the truncation error.
    double ak = iaz + 1.0;
    int steps = 0;
    for (int i = 1; i <= kMaxTruncationSteps && steps == 0; ++i) {
        const double pt = p2;
        p2 = p1 - ck * pt;
        p1 = pt;
        ck = ck + rz;
        if (std::fabs(p2) > tst * ak * ak) {
            steps = i;
        } else {
            ak = ak + 1.0;
        }
    }
    if (steps == 0) {
        return kNoConvergence;
    }

    const int kk = std::max(steps + 1 + static_cast<int>(iaz), 1);
    double fkk = static_cast<double>(kk);
    p1 = 0.0;
    p2 = kRecurrenceScale;
    const double lg = ln_gamma(fkk + 1.0);
    double bk = std::exp(lg - lg - ln_gamma(1.0));
    double sum = 0.0;
    for (int i = 0; i < kk; ++i) {
        const double pt = p2;
        p2 = p1 + (fkk * rz) * pt;
        p1 = pt;
        ack = (1.0 - 0.0 / fkk) * bk;  // Neumann weight, constant for order 0
        sum = sum + (ack + bk) * p1;
        bk = ack;
        fkk = fkk - 1.0;
    }
    // Normalise by e^z = I0 + 2·Σ I_k.
    const double unnormalised = p2;
    const double pt = 0.0 * std::log(rz) + z - ln_gamma(1.0);
    p2 = p2 + sum;
    p1 = 1.0 / std::fabs(p2);
    const double cnorm = (std::exp(pt) * p1) * (p2 * p1);
    *y = unnormalised * cnorm;
    return kDone;
}

// Asymptotic expansion e^z / sqrt(2πz) · Σ ck_j for z ≥ kRl.
int casyi(double z, double* y) {
    double a1 = std::sqrt(kInvTwoPi / z);
    if (std::fabs(z) > kElim) {
        *y = rtNaN;
        return kOverflow;
    }
    a1 = a1 * std::exp(z);
    const double ez = 8.0 * z;
    const double aez = 8.0 * std::fabs(z);
    const double atol = kTol / aez;
    double sqk = -1.0;
    double sgn = 1.0;
    double cs1 = 1.0;
    double ck = 1.0;
    double ak = 0.0;
    double aa = 1.0;
    double bb = aez;
    double dk = ez;
    bool converged = false;
    for (int j = 1; j <= kMaxAsymptoticTerms && !converged; ++j) {
        ck = (ck * sqk) / dk;
        sgn = -sgn;
        cs1 = cs1 + sgn * ck;
        dk = dk + ez;
        aa = std::fabs(sqk) * aa / bb;
        bb = bb + aez;
        ak = ak + 8.0;
        sqk = sqk - ak;
        converged = aa <= atol;
    }
    if (!converged) {
        return kNoConvergence;
    }
    // The e^(−2z) term of the continuation (the unsigned series times i·sign
    // of Im z) vanishes for a real z, so only the alternating series counts.
    *y = cs1 * a1;
    return kDone;
}

}  // namespace

double bessel_i0(double z) {
    if (std::isnan(z)) {
        return rtNaN;
    }
    z = std::fabs(z);  // I0 is even
    if (z <= 2.0) {
        return series(z);
    }
    double y = 0.0;
    const int code = z < kRl ? cmlri(z, &y) : casyi(z, &y);
    if (code == kNoConvergence) {
        return rtNaN;
    }
    if (code < 0) {
        return rtInf;
    }
    return y;
}

}  // namespace numeric::coder
