#include "modules/calc_modul_7Q_full/channel_stage.h"

#include <cmath>

#include "modules/calc_modul_7Q_full/option_word.h"
#include "modules/calc_modul_7Q_full/sample_rows.h"
#include "numeric/stats/sums.h"

namespace calc_modul_7Q_full_ns {
namespace {

constexpr std::int32_t kZeroRun = 32;
constexpr double kConverterStep = 0.000732421875;  // 3/4096
constexpr double kDividerRatio = 6.74712643678161;
constexpr double kRangeZeroFactor = 0.0049417429956896556;  // kConverterStep * kDividerRatio

// Whether rn is the range code `code` once rounded to single precision
// (only values inside the float range are rounded: no undefined narrowing).
bool is_range_code(double rn, float code) { return std::fabs(rn) < 1.0e6 && static_cast<float>(rn) == code; }

double amplifier(double rk) { return (rk * 19.53125 + 35.0) / 1000.0 + 1.0; }

}  // namespace

double channel_gain(bool real_data, double rk, double rn) {
    if (!real_data) return 1.0;
    if (is_range_code(rn, 0.0f)) return kRangeZeroFactor / amplifier(rk);
    double code = 0.0;
    if (is_range_code(rn, 127.0f))
        code = 127.0;
    else if (is_range_code(rn, 24.9f))
        code = 24.9;
    else
        return 1.0;
    return ((1.0 / code) * kConverterStep * kDividerRatio) / amplifier(rk);
}

void condition_channel(coder::array<double, 2>& x, double rk, double ku, double rn, double N, bool real_data,
                       coder::array<double, 2>& y, double* zero_count, double* zero_run_count) {
    const std::int32_t n = samples_of(x);
    const std::int32_t M = leading_samples(N, n);
    double zeros = 0.0;
    for (std::int32_t i = 0; i < M; ++i)
        if (x[i] == 0.0) zeros += 1.0;
    // Windows start at the second sample; a run of R zeros there counts R - 31.
    double runs = 0.0;
    std::int32_t run = 0;
    for (std::int32_t i = 1; i < n; ++i) {
        run = x[i] == 0.0 ? run + 1 : 0;
        if (run >= kZeroRun) runs += 1.0;
    }
    *zero_count = zeros;
    *zero_run_count = runs;

    const double m0 = N == zeros ? 0.0 : numeric::coder::combineVectorElements(x) / (N - zeros);
    for (std::int32_t i = 0; i < M; ++i)
        if (x[i] == 0.0) x[i] = m0;
    const double m = numeric::coder::combineVectorElements(x) / static_cast<double>(n);
    const double k = channel_gain(real_data, rk, rn);
    y.set_size(1, n);
    for (std::int32_t i = 0; i < n; ++i) y[i] = ((x[i] - m) * k) * ku;
}

void data_612_1(coder::array<double, 2>& ua, coder::array<double, 2>& ub, coder::array<double, 2>& uc,
                coder::array<double, 2>& ia, coder::array<double, 2>& ib, coder::array<double, 2>& ic, double rk_ua,
                double rk_ub, double rk_uc, double ku_ua, double ku_ub, double ku_uc, double rk_ia, double rk_ib,
                double rk_ic, double ku_ia, double ku_ib, double ku_ic, struct0_T rn, double N, const char* source,
                const std::int32_t source_size[2], coder::array<double, 2>& ua_out, coder::array<double, 2>& ub_out,
                coder::array<double, 2>& uc_out, coder::array<double, 2>& ia_out, coder::array<double, 2>& ib_out,
                coder::array<double, 2>& ic_out, struct_T* status) {
    const bool real_data = text_is(source, source_size, "real");
    coder::array<double, 2>* in[6] = {&ua, &ub, &uc, &ia, &ib, &ic};
    coder::array<double, 2>* out[6] = {&ua_out, &ub_out, &uc_out, &ia_out, &ib_out, &ic_out};
    const double rk[6] = {rk_ua, rk_ub, rk_uc, rk_ia, rk_ib, rk_ic};
    const double ku[6] = {ku_ua, ku_ub, ku_uc, ku_ia, ku_ib, ku_ic};
    const double codes[6] = {rn.rn_ua, rn.rn_ub, rn.rn_uc, rn.rn_ia, rn.rn_ib, rn.rn_ic};
    for (int c = 0; c < 6; ++c)
        condition_channel(*in[c], rk[c], ku[c], codes[c], N, real_data, *out[c], &status->zero_count[c],
                          &status->zero_run_count[c]);
}

void status_vector_fun_612_1(const struct_T& status, double kind, std::uint32_t* module_fault,
                             std::uint32_t* module_status_bits) {
    const bool voltages = kind == 4.0 || kind == 21.0;
    const bool currents = kind == 8.0 || kind == 21.0;
    std::uint32_t fault = 0;
    std::uint32_t bits = 0;
    for (int c = 0; c < 6; ++c) {
        if (!(c < 3 ? voltages : currents)) continue;
        if (status.zero_count[c] != 0.0) bits |= 1u << c;
        if (status.zero_run_count[c] != 0.0) {
            bits |= 0x100u << c;
            fault = 1;
        }
    }
    *module_fault = fault;
    *module_status_bits = bits;
}

}  // namespace calc_modul_7Q_full_ns
