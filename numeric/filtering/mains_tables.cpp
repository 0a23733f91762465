// The 60 Hz twins of the fixed FIR tables: each table's design with its
// band edges scaled by 60/50, made by firls and copied once per thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/filtering/filtering.h"

namespace numeric::fir_tables {
namespace {

enum class Kind : std::uint8_t { band_pass, band_stop, low_pass };

// How a stored table was designed: its rate, kind and band edges in Hz
// (two for the low-pass, four otherwise).
struct Design {
    const double* table;
    std::int32_t taps;
    double fs;
    Kind kind;
    std::array<double, 4> edges;
};

template <std::size_t N>
constexpr Design design(const std::array<double, N>& table, double fs, Kind kind, std::array<double, 4> edges) {
    return {table.data(), static_cast<std::int32_t>(N), fs, kind, edges};
}

constexpr std::array<Design, 20> kDesigns{{
    design(b_filter, 500.0, Kind::band_pass, {18, 20, 26, 28}),
    design(c_filter, 500.0, Kind::band_pass, {114, 116, 121, 123}),
    design(d_filter, 500.0, Kind::band_pass, {11, 13, 17, 19}),
    design(e_filter, 500.0, Kind::band_pass, {42, 44, 48, 50}),
    design(f_filter, 500.0, Kind::band_pass, {15, 17, 20, 22}),
    design(g_filter, 500.0, Kind::band_pass, {39, 41, 43, 45}),
    design(l_filter, 2000.0, Kind::band_pass, {45, 49, 51, 55}),
    design(filter, 500.0, Kind::band_pass, {45, 49, 51, 55}),
    design(h_filter, 500.0, Kind::band_stop, {3, 8, 94, 99}),
    design(i_filter, 500.0, Kind::band_stop, {30, 35, 65, 70}),
    design(j_filter, 500.0, Kind::band_stop, {32, 37, 63, 68}),
    design(k_filter, 500.0, Kind::band_stop, {40, 45, 55, 60}),
    design(b_filter_complex, 2000.0, Kind::band_pass, {5, 9, 13, 17}),
    design(filter_complex, 2000.0, Kind::band_pass, {10, 14, 17, 21}),
    design(search_rotor_frequency_fixed_1, 2000.0, Kind::band_pass, {43, 47, 51, 55}),
    design(search_rotor_frequency_fixed_2, 2000.0, Kind::band_pass, {18, 22, 26, 30}),
    // The equiripple low-pass: 0.408 and 0.428 of the Nyquist frequency.
    design(cal_param_ad_1, 500.0, Kind::low_pass, {102, 107, 0, 0}),
    design(cal_param_ad_2, 500.0, Kind::band_pass, {20, 23, 77, 80}),
    design(cal_param_ad_3, 500.0, Kind::band_pass, {26, 31, 69, 74}),
    design(cal_param_ad_4, 500.0, Kind::band_pass, {34, 36, 64, 66}),
}};

std::vector<double> twin_of(const Design& d) {
    const double nyquist = d.fs / 2.0;
    const std::int32_t inner = d.kind == Kind::low_pass ? 2 : 4;
    double edges[6];
    edges[0] = 0.0;
    for (std::int32_t k = 0; k < inner; ++k) {
        edges[k + 1] = supply_scaled(d.edges[static_cast<std::size_t>(k)], Mains::hz60) / nyquist;
    }
    edges[inner + 1] = 1.0;
    const signed char* amplitudes = d.kind == Kind::band_pass   ? coder::firls_band_pass
                                    : d.kind == Kind::band_stop ? coder::firls_band_stop
                                                                : coder::firls_low_pass;
    std::vector<double> taps(static_cast<std::size_t>(d.taps));
    int size[2];
    coder::firls(edges, inner + 2, amplitudes, d.taps - 1, taps.data(), size);
    return taps;
}

}  // namespace

const double* mains_taps(const double* table, Mains mains) {
    if (mains == Mains::hz50) return table;
    // Per thread, not in the store of prepared items: callers hold the taps
    // for the thread's life, which an item the store may drop cannot promise
    // (at most the 20 twins, 61 KiB; their designs come from the store).
    thread_local std::array<std::vector<double>, kDesigns.size()> twins;
    for (std::size_t i = 0; i < kDesigns.size(); ++i) {
        if (kDesigns[i].table != table) continue;
        if (twins[i].empty()) twins[i] = twin_of(kDesigns[i]);
        return twins[i].data();
    }
    return table;
}

}  // namespace numeric::fir_tables
