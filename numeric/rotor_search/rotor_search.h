// Rotor-speed search: the running frequency of a rotor found as the
// strongest line of a narrow band, chosen by the motor's pole pairs p, on a
// 0.01 Hz zoom-DFT grid of the band-filtered analytic signal of one axis,
// or, for converter-fed drives on request, as the grid point whose
// harmonics stand out most of the record's amplitude spectrum.
// Every routine writes all its outputs on every call, raises nothing and
// keeps nothing between calls; its work memory belongs to the call, so any
// number of threads may run any of them at once. `zoom` chooses how the
// zoom-DFT grids are computed (zoom_dft.h).
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

// ----------------------------------------- decimated searches ----------
// The analytic signal of the axis x (fs Hz) is decimated by 8, zero-padded
// by 300 samples, filtered with a 301-tap least-squares design for the band
// of p, and the n filtered samples 150 ... n + 149 (1-based) form the
// window y. S_i = V(f_i) on the grid f_i = i * 0.01 + f0 at dt = 8 / fs.
// Outputs: the grid frequency of the strongest S (complex order), the
// amplitude |S*| / n, the level 20 log10(|S*| / rms(y)) in dB, and the peak
// flag: 0.0 when the highest peak of |S| lies at the strongest point, 1.0
// otherwise (also when |S| has no interior peak).
//
// p other than exactly 1, 2, 3 or 4 gives 0, 0, 0 and flag 1.0: no search
// ran. An fs that is not finite or not above 16 times the band's highest
// edge, where no filter can be designed, gives 0, 0, NaN and flag 1.0.

// Mains-fed drives: grids 47-51, 22-26, 14-17 and 9-13 Hz for p = 1 ... 4,
// each passed by a band-pass with 4 Hz transition bands (fs above 880, 480,
// 336 and 272 Hz). On 60 Hz mains every grid and filter edge is 60/50 of
// that: 56.4-61.2, 26.4-31.2, 16.8-20.4 and 10.8-15.6 Hz (481, 481, 361 and
// 481 points; fs above 1056, 576, 403.2 and 326.4 Hz).
void search_rotor_frequency_fixed(const array<double, 2>& x, double fs, double p, double* frequency, double* amplitude,
                                  double* level, double* peak_flag, Mains mains = Mains::hz50,
                                  ZoomMethod zoom = ZoomMethod::direct);

// Converter-fed drives: grids 7-61, 5-31, 5-21 and 5-16 Hz; p = 1 is
// band-passed (stop bands to 3 and from 65 Hz), p = 2 low-passed (31/35 Hz),
// p = 3 and 4 low-passed alike (21/25 Hz); fs above 1040, 560, 400 and 400
// Hz.
void search_rotor_frequency_control(const array<double, 2>& x, double fs, double p, double* frequency,
                                    double* amplitude, double* level, double* peak_flag,
                                    ZoomMethod zoom = ZoomMethod::direct);

// Converter-fed drives, each candidate of the same grid scored by its
// harmonics instead of by one line of the decimated record: on the
// one-sided amplitude spectrum of the whole record x (fs Hz), the
// prominence of a line at g Hz is the strongest line strictly within one
// line spacing of g over the median of the spectrum within 10 Hz of g,
// that window left out (spectrum_lines.h); with L(g) = ln of it where it
// is above 1, else 0, the score of f is 2·L(f) + L(2f) + L(3f) − L(f/2) −
// L(1.5f) − L(2.5f), summed in that order. frequency = the first grid
// point of the highest score, amplitude = its window line (the unit of x),
// level = 20 log10 of its prominence in dB, peak flag 0.0 when the highest
// peak of the score curve lies there, else 1.0. p other than exactly 1 ...
// 4 gives 0, 0, 0 and flag 1.0; an fs that is not finite or not above 0
// gives 0, 0, NaN and flag 1.0.
void search_rotor_frequency_harmonic(const array<double, 2>& x, double fs, double p, double* frequency,
                                     double* amplitude, double* level, double* peak_flag);

// Which search serves converter-fed drives: the strongest line of the
// decimated record, or the harmonic score.
enum class ConverterSearch : std::uint8_t { strongest_line, harmonics };

// Drive-mode dispatch: the text (mode, its size pair {1, L}) "frequency_control"
// runs the converter-fed search `converter`, "frequency_fixed" the mains-fed
// one on `mains`, both compared exactly (length first, then byte for byte);
// any other text runs nothing. Gives the search's frequency and amplitude,
// or 0 and 0 when no search ran or its peak flag is 1.0.
void find_rotor_freq_base(const array<double, 2>& x, double fs, const char* mode, const std::int32_t mode_size[2],
                          double p, double* frequency, double* amplitude, Mains mains = Mains::hz50,
                          ConverterSearch converter = ConverterSearch::strongest_line,
                          ZoomMethod zoom = ZoomMethod::direct);

// ------------------------------------ three-axis modules' search -------
// The analytic record x (1 x n) at fs Hz, filtered without padding or delay
// removal by a least-squares band-pass for the mains band of p (501 taps for
// p = 1 and 2, 301 for p = 3 and 4), searched on the same grids as the
// mains-fed search (on `mains`) over its first N samples. frequency = the grid frequency
// of the strongest value S*, amplitude = |S* / N|, level = 20 log10(|S*| /
// rms) with the rms over all n filtered samples. An N above n counts as n;
// NaN or below 1 uses no sample (and divides by N as it is).
// p other than exactly 1 ... 4 gives 0, 0, 0; fs not finite or fs / 2 not
// above the band's upper stop edge gives 0, 0, NaN.
void search_rotor_frequency_fixed_analytic(const array<creal_T, 2>& x, double fs, double N, double p, double* frequency,
                                           double* amplitude, double* level, Mains mains = Mains::hz50,
                                           ZoomMethod zoom = ZoomMethod::direct);
// The 2000 Hz form, filtering with the fixed tables of those designs (their
// twins on 60 Hz mains).
void search_rotor_frequency_fixed_analytic(const array<creal_T, 2>& x, double N, double p, double* frequency,
                                           double* amplitude, double* level, Mains mains = Mains::hz50,
                                           ZoomMethod zoom = ZoomMethod::direct);

// Three-axis search: each acceleration row (g) is integrated to velocity,
// its analytic signal searched as above on `mains`; amplitudes come out as
// (amplitude * 9.8) * 1000, mm/s. Bit 0x100 of `options` selects the
// converter-fed mode: the analytic signal is first multiplied by
// e^(j 2 pi d k / fs), k = 0, 1, ..., which moves a line at Freal / p by
// d = (supply - Freal) / p into the band (supply 50 or 60 Hz), and d is
// taken off each frequency found. Unsupported p gives nine zeros; an axis
// whose filter cannot be designed gives frequency 0, amplitude 0 and level
// NaN.
void search_rotor_frequency_vibro_Freal(double Freal, const array<double, 2>& x, const array<double, 2>& y,
                                        const array<double, 2>& z, double fs, double N, double p, std::uint32_t options,
                                        double frequency[3], double amplitude[3], double level[3],
                                        Mains mains = Mains::hz50, ZoomMethod zoom = ZoomMethod::direct);
// The 2000 Hz form of the zt410_2 module (its integration and filter tables).
void search_rotor_frequency_vibro_Freal(double Freal, const array<double, 2>& x, const array<double, 2>& y,
                                        const array<double, 2>& z, double N, double p, std::uint32_t options,
                                        double frequency[3], double amplitude[3], double level[3],
                                        Mains mains = Mains::hz50, ZoomMethod zoom = ZoomMethod::direct);

}  // namespace numeric::coder
