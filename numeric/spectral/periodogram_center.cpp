// Centred periodogram: the spectrum reordered (and a one-sided spectrum
// mirrored) so that zero frequency lies in the middle.
#include <cmath>
#include <vector>

#include "numeric/spectral/spectral.h"

namespace numeric::coder {
namespace {

bool odd_length(double nfft) {
    const double p = internal::mod_rule(nfft, 2.0);
    return p != 0.0;  // NaN counts as odd
}

bool onesided_ignoring_case(const char range[8]) {
    const char* expected = "onesided";
    for (int i = 0; i < 8; ++i) {
        if (internal::to_lower_ascii(range[i]) != expected[i]) {
            return false;
        }
    }
    return true;
}

// 1-based rows of an n-row spectrum in centred order. A one-sided spectrum
// is mirrored: its rows but the first (and, for an even length, the last)
// are repeated in reverse before all n rows.
std::vector<std::int32_t> centring_run(std::int32_t n, bool odd, bool onesided) {
    std::vector<std::int32_t> run;
    if (onesided) {
        for (std::int32_t k = odd ? n : n - 1; k >= 2; --k) {
            run.push_back(k);
        }
        for (std::int32_t k = 1; k <= n; ++k) {
            run.push_back(k);
        }
    } else {
        const std::int32_t split = odd ? (n + 1) / 2 : n / 2 + 1;
        for (std::int32_t k = split + 1; k <= n; ++k) {
            run.push_back(k);
        }
        for (std::int32_t k = 1; k <= split; ++k) {
            run.push_back(k);
        }
    }
    return run;
}

double halved(double v) { return v / 2.0; }

creal_T halved(creal_T v) { return {v.re / 2.0, v.im / 2.0}; }

// Halves the mirrored rows of a one-sided spectrum in place (their power is
// shared between the two sides) and writes the values in centred order.
template <typename T>
void center_values(array<T, 1>& Pxx, bool odd, bool onesided, array<T, 1>& out) {
    const std::int32_t n = Pxx.size(0);
    if (onesided) {
        const std::int32_t last = odd ? n - 1 : n - 2;
        for (std::int32_t k = 1; k <= last; ++k) {
            Pxx[k] = halved(Pxx[k]);
        }
    }
    const std::vector<std::int32_t> run = centring_run(n, odd, onesided);
    out.set_size(static_cast<std::int32_t>(run.size()));
    for (std::size_t k = 0; k < run.size(); ++k) {
        out[static_cast<std::int32_t>(k)] = Pxx[run[k] - 1];
    }
}

}  // namespace

namespace signal_internal {

void psdcenterdc(array<double, 1>& Pxx, const array<double, 1>& F, double nfft, double Fs, const char range[8],
                 array<double, 1>& Pxx_out, array<double, 1>& F_out) {
    const std::int32_t n = F.size(0);
    if (n == 0 || Pxx.size(0) != n) {
        Pxx_out = Pxx;
        F_out.set_size(0);
        return;
    }
    const bool odd = odd_length(nfft);
    const bool onesided = onesided_ignoring_case(range);
    center_values(Pxx, odd, onesided, Pxx_out);
    const std::vector<std::int32_t> run = centring_run(n, odd, onesided);
    F_out.set_size(static_cast<std::int32_t>(run.size()));
    for (std::size_t k = 0; k < run.size(); ++k) {
        F_out[static_cast<std::int32_t>(k)] = F[run[k] - 1];
    }
    // The rows before zero frequency get negative frequencies.
    const double R = internal::rate_or_two_pi(Fs);
    if (onesided) {
        const std::int32_t mirrored = F_out.size(0) - n;
        for (std::int32_t k = 0; k < mirrored; ++k) {
            F_out[k] = -F_out[k];
        }
    } else {
        const std::int32_t shifted = odd ? (n - 1) / 2 : n / 2 - 1;
        for (std::int32_t k = 0; k < shifted; ++k) {
            F_out[k] = F_out[k] - R;
        }
    }
}

void psdcenterdc(array<creal_T, 1>& Pxx, double nfft, const char range[8], array<creal_T, 1>& out) {
    if (Pxx.size(0) == 0) {
        out = Pxx;
        return;
    }
    center_values(Pxx, odd_length(nfft), onesided_ignoring_case(range), out);
}

}  // namespace signal_internal

namespace internal {

void centerWc(double nfft, const char range[8], array<double, 2>& Wc) {
    const std::int32_t n = Wc.numel();
    const bool onesided = is_onesided(range);
    const std::vector<std::int32_t> run = centring_run(n, odd_length(nfft), onesided);
    const std::int32_t mirrored = onesided ? static_cast<std::int32_t>(run.size()) - n : 0;
    array<double, 2> centred;
    centred.set_size(static_cast<std::int32_t>(run.size()), 1);
    for (std::size_t k = 0; k < run.size(); ++k) {
        const double v = Wc[run[k] - 1];
        centred[static_cast<std::int32_t>(k)] = static_cast<std::int32_t>(k) < mirrored ? -v : v;
    }
    Wc = centred;
}

}  // namespace internal
}  // namespace numeric::coder
