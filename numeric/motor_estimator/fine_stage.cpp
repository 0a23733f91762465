// The fine stage of the estimator: supply frequency to 0.002 Hz, the
// sideband bands it implies, demodulation, post-filtering and the sideband
// search for the slip.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "numeric/conditioning/sample_count.h"
#include "numeric/conditioning/zoom_dft.h"
#include "numeric/filtering/filtering.h"
#include "numeric/motor_estimator/mixing.h"
#include "numeric/motor_estimator/motor_estimator.h"
#include "numeric/motor_estimator/record_rms.h"
#include "numeric/stats/complex_order.h"
#include "numeric/stats/math_helpers.h"

namespace numeric::coder {
namespace {

constexpr double kGrid = 0.002;
// The post-filters run on one block of this many samples, staged with
// fir_tables::short_taps - 1 trailing zeros.
constexpr std::int32_t kBlock = 4096;
// Both post-filters keep their outputs from this index, one sample before
// the 150-sample delay of their tables.
constexpr std::int32_t kPostWindowStart = 149;
constexpr double kLevelLimit = -30.0;
constexpr double kLowestSupply = 10.0;

// The two filters after the demodulator of one pole-pair count: a band-stop
// on rows of N + 300 samples, then a band table on the fixed block, both for
// the mains.
struct PostFilter {
    internal::RealRowFilter band_stop;
    const double* band_table;
    Mains mains;
};

PostFilter post_filter_of(double p, Mains mains) {
    if (p == 1.0) return {h_filter, fir_tables::mains_taps(fir_tables::cal_param_ad_1, mains), mains};
    if (p == 2.0) return {i_filter, fir_tables::mains_taps(fir_tables::cal_param_ad_2, mains), mains};
    if (p == 3.0) return {j_filter, fir_tables::mains_taps(fir_tables::cal_param_ad_3, mains), mains};
    return {k_filter, fir_tables::mains_taps(fir_tables::cal_param_ad_4, mains), mains};
}

// Real or imaginary parts of the first `count` values of d, padded with
// zeros to `length`.
array<double, 2> part_row(const array<creal_T, 2>& d, std::int32_t count, std::int32_t length, double creal_T::*part) {
    array<double, 2> row;
    row.set_size(1, length);
    for (std::int32_t k = 0; k < length; ++k) row[k] = k < count ? d[k].*part : 0.0;
    return row;
}

// Steps of the post-filter: band-stop over the record plus 300 zeros, then
// the band table over the staged block of 4096 samples; samples of d past
// the block stay as the demodulator gave them. d holds at least kBlock
// samples. The band-stop's outputs past the block are never read, and an
// output depends only on the samples up to its own, by the same sums
// whatever the row's length beyond while the row is at least twice the
// taps long (4,245 >= 602): the row is cut after the block, its kept
// outputs bit for bit those of the whole padded row.
void post_filter(const PostFilter& filters, array<creal_T, 2>& d) {
    const std::int32_t n = d.size(1);
    const std::int32_t padded = n + fir_tables::short_taps - 1;
    const std::int32_t read = std::min(padded, kPostWindowStart + kBlock);
    const std::int32_t count = std::min(n, read);
    array<double, 2> stopped_re;
    array<double, 2> stopped_im;
    filters.band_stop(part_row(d, count, read, &creal_T::re), stopped_re, filters.mains);
    filters.band_stop(part_row(d, count, read, &creal_T::im), stopped_im, filters.mains);

    // The staging record: the block followed by zeros, real and imaginary
    // parts apart.
    const auto staged = static_cast<std::size_t>(fixed_filter_length);
    std::vector<double> block_re(staged, 0.0);
    std::vector<double> block_im(staged, 0.0);
    for (std::int32_t k = 0; k < kBlock; ++k) {
        block_re[static_cast<std::size_t>(k)] = stopped_re[kPostWindowStart + k];
        block_im[static_cast<std::size_t>(k)] = stopped_im[kPostWindowStart + k];
    }
    std::vector<double> banded_re(staged);
    std::vector<double> banded_im(staged);
    filter(filters.band_table, block_re.data(), banded_re.data());
    filter(filters.band_table, block_im.data(), banded_im.data());
    for (std::int32_t k = 0; k < kBlock; ++k) {
        d[k] = {banded_re[static_cast<std::size_t>(kPostWindowStart + k)],
                banded_im[static_cast<std::size_t>(kPostWindowStart + k)]};
    }
}

// The record the sideband search runs on: the demodulated and post-filtered
// record for p = 1 ... 4, the band-shifted record z for any other p. One and
// two pole pairs carry the left band to 20 Hz and the right band to 116 Hz
// (24 and 139.2 Hz on 60 Hz mains), where the demodulator's tables pass.
void sideband_record(const array<double, 2>& x, const array<double, 2>& t, double p,
                     const internal::SidebandBands& bands, const array<creal_T, 2>& z, Mains mains,
                     array<creal_T, 2>& d) {
    const double n = static_cast<double>(t.size(1));
    if (p == 1.0 || p == 2.0) {
        cor_re_im_dual_p1_pp(x, t, supply_scaled(20.0, mains) - bands.L1, supply_scaled(116.0, mains) - bands.R1, n, d,
                             mains);
    } else if (p == 3.0) {
        cor_re_im_dual_p3_pp(x, t, bands.Fd, n, d, mains);
    } else if (p == 4.0) {
        cor_re_im_dual_p4_pp(x, t, bands.Fd, n, d, mains);
    } else {
        d = z;
        return;
    }
    post_filter(post_filter_of(p, mains), d);
}

}  // namespace

namespace internal {

SupplyLine fine_supply_scan(const array<double, 2>& x, const array<double, 2>& t, double f0, Mains mains,
                            const TransformContext& context, array<creal_T, 2>& z) {
    const double n = static_cast<double>(t.size(1));
    const double supply = supply_hz(mains);
    const double first = supply_scaled(49.6, mains);
    cor_re_im_freal(x, t, supply - f0, n, z, mains);
    array<creal_T, 2> scan;
    cor_for_2mHz_dt2ms(z, first, supply_scaled(50.4, mains), n, scan, context);
    creal_T best;
    std::int32_t position;
    maximum(scan.data(), scan.size(1), &best, &position);
    SupplyLine line;
    line.m = position - 1;
    line.Amp_Freal = rt_hypotd_snf(best.re, best.im);
    line.level = line.Amp_Freal == 0.0 ? 0.0 : 20.0 * std::log10(record_rms(x) / line.Amp_Freal);
    line.Freal = (static_cast<double>(line.m) * kGrid + first) - (supply - f0);
    return line;
}

SidebandBands sideband_bands(double f, double p, Mains mains) {
    SidebandBands bands;
    const double ns = f / p * 60.0;
    bands.L1 = std::floor((1.0 - 1.0 / p) * f / kGrid) * kGrid;
    const double s_max = (ns - (ns - 40.0)) / ns * 3.732050807568877;
    bands.nb = std::floor((1.0 - (1.0 - s_max) / p) * f / kGrid) - std::floor(bands.L1 / kGrid);
    bands.R2 = std::floor((1.0 / p + 1.0) * f / kGrid) * kGrid;
    bands.R1 = bands.R2 - (bands.nb - 1.0) * kGrid;
    bands.L2 = (bands.nb - 1.0) * kGrid + bands.L1;
    const double supply = supply_hz(mains);
    bands.Fd = (supply - f) + (supply - f) + supply_scaled(20.0, mains);
    return bands;
}

}  // namespace internal

void cal_param_ad(const array<double, 2>& x, double f0, double p, double N, LowSupplyRule low_supply, double* Freal,
                  double* Amp_Freal, double* Frm, double* slip, Mains mains, const TransformContext& context) {
    const std::int32_t n = internal::samples_used(N, x.numel());
    array<double, 2> t;
    t.set_size(1, n);
    for (std::int32_t k = 0; k < n; ++k) t[k] = static_cast<double>(k) * kGrid;

    array<creal_T, 2> z;
    const internal::SupplyLine line = internal::fine_supply_scan(x, t, f0, mains, context, z);
    *Amp_Freal = line.Amp_Freal;
    // A NaN level rejects too; the post-filter block needs kBlock samples.
    const bool rejected = !(line.level <= kLevelLimit) ||
                          (low_supply == LowSupplyRule::reject_below_10_hz && line.Freal < kLowestSupply) ||
                          n < kBlock || !(p > 0.0 && std::isfinite(p));
    if (rejected) {
        *Freal = 0.0;
        *Frm = 0.0;
        *slip = 0.0;
        return;
    }
    const internal::SidebandBands bands = internal::sideband_bands(line.Freal, p, mains);
    array<creal_T, 2> d;
    sideband_record(x, t, p, bands, z, mains, d);
    cor_left_and_right(d, line.Freal, p, bands.L1, bands.L2, bands.R1, bands.R2, static_cast<double>(n), slip, Frm,
                       context);
    *Freal = line.Freal;
}

}  // namespace numeric::coder
