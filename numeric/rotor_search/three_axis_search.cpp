/*
 * Finds a rotor line on each of three vibration axes. Each axis's acceleration is integrated to
 * velocity, turned into an analytic signal by hilbert and searched by search_analytic. The three
 * axes run as parallel tasks that share only the read-only rotation row and write their own slot
 * of each output array. With the converter-fed option bit set, the analytic signal is first
 * multiplied by e^(j·2π·shift·t), which moves its spectrum up by shift = (supply − Freal)/p, and
 * shift is taken off the found frequency again. The two public overloads differ only in taking fs
 * or using 2000 Hz with the fixed_2000 generation.
 */
#include <cmath>
#include <cstdint>

#include "numeric/conditioning/conditioning.h"
#include "numeric/core/parallel_values.h"
#include "numeric/fft/fft.h"
#include "numeric/rotor_search/analytic_search.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/rotor_search/search_bands.h"

namespace numeric::coder {
namespace {

// Bit of options that turns on the rotation by shift before the search and its removal from the
// result.
constexpr std::uint32_t kConverterFed = 0x100U;
constexpr double kRate2000 = 2000.0;

// The three-axis modules of the zt410_2 generation integrate with their own
// line fit and filter with fixed tables at 2000 Hz.
enum class Generation : unsigned char { rate_given, fixed_2000 };

// The fixed_2000 generation calls the ACC_VEL_DSP overload that takes no rate; acc and dsp are
// filled and then discarded, only vel is kept.
void velocity(const array<double, 2>& acceleration, double fs, Generation generation, array<double, 2>& vel) {
    array<double, 2> acc;
    array<double, 2> dsp;
    if (generation == Generation::fixed_2000) {
        ACC_VEL_DSP(acceleration, acc, vel, dsp);
    } else {
        ACC_VEL_DSP(acceleration, fs, acc, vel, dsp);
    }
}

// e(k) = e^(j theta(k)), theta(k) = (k / fs) * (2 pi d), k = 0 ... n - 1.
void rotation_row(std::int32_t n, double fs, double d, array<creal_T, 2>& e) {
    e.set_size(1, n);
    const double w = kTwoPi * d;
    for (std::int32_t k = 0; k < n; ++k) {
        const double theta = static_cast<double>(k) / fs * w;
        e[k] = {std::cos(theta), std::sin(theta)};
    }
}

// Multiplies z by e sample by sample in place; e needs at least z's numel entries, which the
// caller keeps by building a row of z's own length when the shared one differs.
void rotate(array<creal_T, 2>& z, const array<creal_T, 2>& e) {
    for (std::int32_t k = 0; k < z.numel(); ++k) {
        const creal_T a = z[k];
        z[k] = {a.re * e[k].re - a.im * e[k].im, a.re * e[k].im + a.im * e[k].re};
    }
}

void three_axis_search(double Freal, const array<double, 2>* const axes[3], double fs, double N, double p,
                       std::uint32_t options, Generation generation, Mains mains, const TransformContext& context,
                       double frequency[3], double amplitude[3], double level[3]) {
    // A negative pole_pair_row for p leaves all nine outputs 0 without any search.
    if (internal::pole_pair_row(p) < 0) {
        for (int a = 0; a < 3; ++a) frequency[a] = amplitude[a] = level[a] = 0.0;
        return;
    }
    const bool converter_fed = (options & kConverterFed) != 0U;
    const double shift = (supply_hz(mains) - Freal) / p;
    const internal::AnalyticTaps taps =
        generation == Generation::fixed_2000 ? internal::AnalyticTaps::fixed_2000 : internal::AnalyticTaps::designed;
    // Built once for rows of the first axis's length, as long as its signal;
    // an axis of another length builds its own.
    array<creal_T, 2> rotation;
    if (converter_fed) rotation_row(axes[0]->numel(), fs, shift, rotation);
    // The axes are searched at once, each by one task; their grids spread
    // further over the cores.
    const double work = 401.0 * static_cast<double>(axes[0]->numel());
    // Each task writes only index a of frequency, amplitude and level, so the tasks never write
    // the same element.
    internal::for_each_value(3, work, [&](std::int32_t a) {
        array<double, 2> vel;
        velocity(*axes[a], fs, generation, vel);
        array<creal_T, 2> z;
        hilbert(vel, z, context);
        if (converter_fed) {
            if (rotation.numel() == z.numel()) {
                rotate(z, rotation);
            } else {
                array<creal_T, 2> own;
                rotation_row(z.numel(), fs, shift, own);
                rotate(z, own);
            }
        }
        const internal::AnalyticLine line = internal::search_analytic(z, fs, N, p, taps, mains, context);
        // Example: supply 50 Hz, Freal 48 Hz and p 2 give shift 1 Hz, so a line found at 25 Hz in
        // the rotated signal reports 24 Hz. When line.ran is false the search's frequency is
        // passed on unshifted.
        frequency[a] = converter_fed && line.ran ? line.frequency - shift : line.frequency;
        amplitude[a] = line.amplitude * 9.8 * 1000.0;
        level[a] = line.level;
    });
}

}  // namespace

void search_rotor_frequency_vibro_Freal(double Freal, const array<double, 2>& x, const array<double, 2>& y,
                                        const array<double, 2>& z, double fs, double N, double p, std::uint32_t options,
                                        double frequency[3], double amplitude[3], double level[3], Mains mains,
                                        const TransformContext& context) {
    const array<double, 2>* const axes[3] = {&x, &y, &z};
    three_axis_search(Freal, axes, fs, N, p, options, Generation::rate_given, mains, context, frequency, amplitude,
                      level);
}

void search_rotor_frequency_vibro_Freal(double Freal, const array<double, 2>& x, const array<double, 2>& y,
                                        const array<double, 2>& z, double N, double p, std::uint32_t options,
                                        double frequency[3], double amplitude[3], double level[3], Mains mains,
                                        const TransformContext& context) {
    const array<double, 2>* const axes[3] = {&x, &y, &z};
    three_axis_search(Freal, axes, kRate2000, N, p, options, Generation::fixed_2000, mains, context, frequency,
                      amplitude, level);
}

}  // namespace numeric::coder
