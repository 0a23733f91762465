/*
 * Computes power by the wattmeter scheme that wattmeter_power selects: mean products of samples
 * with reactive power from P and S (three_wattmeter), complex power from analytic signals
 * (two_wattmeter, three_wattmeter_c), or phase shifts between line voltages and currents
 * (two_wattmeter_faz). Each method writes only its own fields of struct6_T, the two-wattmeter
 * methods only the totals. The RMS values in PhaseRecords are read as given, not recomputed.
 */
#include "modules/calc_modul_7Q_full/power_schemes.h"

#include <cmath>

#include "modules/calc_modul_7Q_full/phdiffmeasure.h"
#include "modules/calc_modul_7Q_full/sample_rows.h"
#include "numeric/fft/fft.h"
#include "numeric/stats/stats.h"

namespace calc_modul_7Q_full_ns {
namespace {

// Tolerance for a P / S ratio that passes +-1 by rounding only.
constexpr double kRoundingExcess = 1.0e-12;

// (1/N) * (sum of u_p * i_p) over the paired samples.
double mean_product(const coder::array<double, 2>& u, const coder::array<double, 2>& i, double N) {
    const std::int32_t n = paired_length(samples_of(u), samples_of(i));
    // No paired samples give a sum of 0, so P = 0.
    const double S =
        n < 1 ? 0.0 : numeric::coder::blocked_sum(n, [&](std::int32_t p) { return paired(u, p) * paired(i, p); });
    // A sum of 5000 with N = 100 gives 50.
    return S * (1.0 / N);
}

// Complex power ((1/N) * sum of H(u) conj(H(i))) * 0.5.
creal_T complex_power(const coder::array<double, 2>& u, const coder::array<double, 2>& i, double N,
                      const numeric::TransformContext& context) {
    coder::array<creal_T, 2> hu, hi;
    numeric::coder::hilbert(u, hu, context);
    numeric::coder::hilbert(i, hi, context);
    const std::int32_t n = paired_length(hu.numel(), hi.numel());
    coder::array<creal_T, 2> products;
    products.set_size(1, n);
    for (std::int32_t p = 0; p < n; ++p) {
        // A one-value row repeats for every p.
        const creal_T& a = hu[hu.numel() == 1 ? 0 : p];
        const creal_T& b = hi[hi.numel() == 1 ? 0 : p];
        // Computes a times the conjugate of b.
        products[p] = {a.re * b.re + a.im * b.im, a.im * b.re - a.re * b.im};
    }
    const creal_T total = numeric::coder::sum(products);
    const double scale = 1.0 / N;
    // The 0.5 turns the analytic-signal product into mean power: in-phase unit cosines give 1 per
    // sample, so with N equal to the sample count the result is 0.5, the mean of cos^2.
    return {scale * total.re * 0.5, scale * total.im * 0.5};
}

// S per phase is the product of the given RMS values; Q follows from P and S.
void three_wattmeter(const PhaseRecords& r, double N, struct6_T* w) {
    w->P_a = mean_product(r.u_a, r.i_a, N);
    w->P_b = mean_product(r.u_b, r.i_b, N);
    w->P_c = mean_product(r.u_c, r.i_c, N);
    w->S_a = r.I_A * r.U_A;
    w->S_b = r.I_B * r.U_B;
    w->S_c = r.I_C * r.U_C;
    w->Q_a = reactive_from_apparent(w->P_a, w->S_a);
    w->Q_b = reactive_from_apparent(w->P_b, w->S_b);
    w->Q_c = reactive_from_apparent(w->P_c, w->S_c);
    w->P = (w->P_a + w->P_b) + w->P_c;
    w->Q = (w->Q_a + w->Q_b) + w->Q_c;
    w->S = (w->S_a + w->S_b) + w->S_c;
}

// Voltage channel b is paired with the current of phase c.
void two_wattmeter(const PhaseRecords& r, double N, const numeric::TransformContext& context, struct6_T* w) {
    const creal_T W1 = complex_power(r.u_a, r.i_a, N, context);
    const creal_T W2 = complex_power(r.u_b, r.i_c, N, context);
    // Totals only; S is the magnitude of the summed complex power.
    w->P = W2.re + W1.re;
    w->Q = W2.im + W1.im;
    w->S = numeric::rt_hypotd_snf(w->P, w->Q);
}

coder::array<double, 2> difference(const coder::array<double, 2>& x, const coder::array<double, 2>& y) {
    const std::int32_t n = paired_length(samples_of(x), samples_of(y));
    coder::array<double, 2> d;
    d.set_size(1, n);
    for (std::int32_t p = 0; p < n; ++p) d[p] = paired(x, p) - paired(y, p);
    return d;
}

void two_wattmeter_faz(const PhaseRecords& r, struct6_T* w) {
    // Phase of i_a against the line voltage u_a - u_b, and of i_c against u_c - u_b.
    const double phi1 = phdiffmeasure(difference(r.u_a, r.u_b), r.i_a);
    const double phi2 = phdiffmeasure(difference(r.u_c, r.u_b), r.i_c);
    const double A1 = r.I_A * r.U_AB;
    const double A2 = r.I_C * r.U_BC;
    // The absolute values keep each term non-negative whatever the sign of the phase.
    w->P = std::fabs(std::cos(phi1) * A1) + std::fabs(std::cos(phi2) * A2);
    w->Q = std::fabs(std::sin(phi1) * A1) + std::fabs(std::sin(phi2) * A2);
    w->S = std::sqrt(w->Q * w->Q + w->P * w->P);
}

void three_wattmeter_c(const PhaseRecords& r, double N, const numeric::TransformContext& context, struct6_T* w) {
    const creal_T W_a = complex_power(r.u_a, r.i_a, N, context);
    const creal_T W_b = complex_power(r.u_b, r.i_b, N, context);
    const creal_T W_c = complex_power(r.u_c, r.i_c, N, context);
    w->P_a = W_a.re;
    w->P_b = W_b.re;
    w->P_c = W_c.re;
    w->Q_a = W_a.im;
    w->Q_b = W_b.im;
    w->Q_c = W_c.im;
    // Per-phase S is the magnitude of that phase's complex power; the total S sums these
    // magnitudes.
    w->S_a = numeric::rt_hypotd_snf(W_a.re, W_a.im);
    w->S_b = numeric::rt_hypotd_snf(W_b.re, W_b.im);
    w->S_c = numeric::rt_hypotd_snf(W_c.re, W_c.im);
    w->P = (W_a.re + W_b.re) + W_c.re;
    w->Q = (W_a.im + W_b.im) + W_c.im;
    w->S = (w->S_a + w->S_b) + w->S_c;
}

}  // namespace

double reactive_from_apparent(double P, double S) {
    double ratio = P / S;
    // A ratio of 1 + 5e-13 becomes 1, so acos returns 0 rather than NaN.
    if (ratio > 1.0 && ratio <= 1.0 + kRoundingExcess) ratio = 1.0;
    if (ratio < -1.0 && ratio >= -1.0 - kRoundingExcess) ratio = -1.0;
    // tan(acos(P/S)) * P reduces to S * sqrt(1 - (P/S)^2): P = 3, S = 5 give 4/3 * 3 = 4.
    return std::tan(std::acos(ratio)) * P;
}

void wattmeter_power(WattmeterScheme scheme, const PhaseRecords& records, double N,
                     const numeric::TransformContext& context, struct6_T* power) {
    // Schemes 6 and 7 share the three-wattmeter path.
    switch (scheme) {
        case WattmeterScheme::mode_three_wattmeter:
        case WattmeterScheme::mode_three_wattmeter_6:
        case WattmeterScheme::mode_three_wattmeter_7: three_wattmeter(records, N, power); return;
        case WattmeterScheme::mode_two_wattmeter: two_wattmeter(records, N, context, power); return;
        case WattmeterScheme::mode_two_wattmeter_faz: two_wattmeter_faz(records, power); return;
        case WattmeterScheme::mode_three_wattmeter_c: three_wattmeter_c(records, N, context, power); return;
        case WattmeterScheme::not_mode_power:
        case WattmeterScheme::mode_three_wattmeter_c_3: return;  // no computation: the record stays NaN
    }
}

}  // namespace calc_modul_7Q_full_ns
