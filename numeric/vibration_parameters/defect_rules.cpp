#include "numeric/vibration_parameters/defect_rules.h"

#include <cmath>

#include "numeric/line_finders/line_finders.h"
#include "numeric/stats/extrema.h"

namespace numeric::coder {

namespace {

void record(defect_status_T& status, int& fired, std::uint32_t code, std::uint32_t level) {
    status[fired] = code;
    status[fired + 10] = level;
    ++fired;
}

double to_mm_per_s(double g_s) { return g_s * 9.8 * 1000.0; }

double disagreement(double largest, double smallest) { return std::abs(100.0 * (largest - smallest) / largest); }

}  // namespace

int apply_defect_rules(const DefectAmplitudes& h, const double limits[3], std::string_view mode, bool rotorMeasured,
                       defect_status_T& status) {
    for (std::uint32_t& entry : status) entry = 0;
    const double W = 0.35 * limits[1];
    const double A = 0.35 * limits[2];
    int fired = 0;
    if (rotorMeasured) {
        const double ratio = h.a[0] / h.b[0];
        if (ratio <= 0.7 || ratio >= 1.2) record(status, fired, 1, 1);
        int cA = 0, cB = 0, cA2 = 0, cB2 = 0;
        for (int k = 1; k < 10; ++k) {
            cA += std::abs(h.a[k]) > W;
            cB += std::abs(h.b[k]) > W;
            cA2 += std::abs(h.a[k]) >= A;
            cB2 += std::abs(h.b[k]) >= A;
        }
        if (cA > 1 || cB > 1 || cA2 > 1) {
            if (cA2 > 5 || cB2 > 5) {
                record(status, fired, 2, 2);
            } else if (cA > 5 || cB > 5) {
                record(status, fired, 2, 1);
            } else if (h.a[1] > A || h.b[1] > A) {
                record(status, fired, 3, 2);
            } else if (h.a[1] > W || h.b[1] > W) {
                record(status, fired, 3, 1);
            }
        }
    }
    if (mode == "frequency_fixed") {
        if (h.supplyA > A || h.supplyB > A) {
            record(status, fired, 5, 2);
        } else if (h.supplyA > W || h.supplyB > W) {
            record(status, fired, 5, 1);
        }
    }
    return fired;
}

void deffect_module_zt_430_2(const array<double, 2>& a, const array<double, 2>& b, double f, double dt, double N,
                             const double limits[3], std::string_view mode, defect_status_T& status, double* count,
                             Mains mains, const TransformContext& context) {
    // A failed rotor search reports 0 Hz: its bands would all sit at 0 Hz and
    // read one line as every harmonic, so the rotor rules are not run.
    const bool rotorMeasured = f != 0.0;
    // A row given as both (a single axis standing for two) is measured once.
    const bool same = &a == &b;
    DefectAmplitudes h{};
    if (rotorMeasured) {
        double frequencies[10], flags[10];
        find_rotor_freq_all_10(a, f, dt, N, h.a, frequencies, flags, context);
        if (!same) find_rotor_freq_all_10(b, f, dt, N, h.b, frequencies, flags, context);
        for (int k = 0; k < 10; ++k) {
            h.a[k] = to_mm_per_s(h.a[k]);
            h.b[k] = same ? h.a[k] : to_mm_per_s(h.b[k]);
        }
    }
    if (mode == "frequency_fixed") {
        double supply[2], supplyFrequencies[2], supplyFlags[2];
        find_Freal_freq_all(a, dt, N, supply, supplyFrequencies, supplyFlags, mains, context);
        h.supplyA = to_mm_per_s(supply[1]);
        if (!same) find_Freal_freq_all(b, dt, N, supply, supplyFrequencies, supplyFlags, mains, context);
        h.supplyB = to_mm_per_s(supply[1]);
    }
    const int fired = apply_defect_rules(h, limits, mode, rotorMeasured, status);
    *count = 1.0 + fired;
}

void deffect_module_zt_430_3(const array<double, 2>& a, const array<double, 2>& b, const array<double, 2>&, double f,
                             double dt, double N, const double limits[3], std::string_view mode,
                             defect_status_T& status, double* count, Mains mains, const TransformContext& context) {
    deffect_module_zt_430_2(a, b, f, dt, N, limits, mode, status, count, mains, context);
}

double error_froot_fun_430_3(double f1, double f2, double f3) {
    const double estimates[3] = {f1, f2, f3};
    const double d = disagreement(internal::maximum(estimates, 3), internal::minimum(estimates, 3));
    return d > 0.5 ? 1.0 : 0.0;
}

double error_froot_fun_430_2(double f1, double f2) {
    const double largest = (f2 > f1 || (std::isnan(f1) && !std::isnan(f2))) ? f2 : f1;
    const double smallest = (f1 > f2 || (std::isnan(f1) && !std::isnan(f2))) ? f2 : f1;
    return disagreement(largest, smallest) > 1.0 ? 1.0 : 0.0;
}

}  // namespace numeric::coder
