// Rotor-speed search: the running frequency of a rotor found as the
// strongest line of a narrow band, chosen by the motor's pole pairs p, on a
// 0.01 Hz zoom-DFT grid of the band-filtered analytic signal of one axis,
// or, for converter-fed drives on request, as the fundamental of the
// family of lines that stands out most of the record's amplitude spectrum.
// Every routine writes all its outputs on every call, raises nothing and
// keeps nothing between calls; its work memory belongs to the call, so any
// number of threads may run any of them at once. `context` chooses how the
// zoom-DFT grids and transforms are computed.
#pragma once

#include <cstdint>

#include "numeric/common.h"
#include "numeric/vibration_parameters/bearing_families.h"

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
                                  const TransformContext& context = {});

// Converter-fed drives: grids 7-61, 5-31, 5-21 and 5-16 Hz; p = 1 is
// band-passed (stop bands to 3 and from 65 Hz), p = 2 low-passed (31/35 Hz),
// p = 3 and 4 low-passed alike (21/25 Hz); fs above 1040, 560, 400 and 400
// Hz.
void search_rotor_frequency_control(const array<double, 2>& x, double fs, double p, double* frequency,
                                    double* amplitude, double* level, double* peak_flag,
                                    const TransformContext& context = {});

// Converter-fed drives, the shaft found from its whole family (on request,
// in place of the strongest line). The bearing of the control point: ball
// diameter d, pitch diameter D, contact angle phi (rad), n rolling elements.
struct ShaftBearing {
    double d;
    double D;
    double phi;
    double n;
};
struct ShaftSearch {
    double p;              // pole pairs: the band of the converter-fed search
    ShaftBearing bearing;  // its defect orders count for each candidate
    Mains mains;           // the supply whose harmonics make no shaft
    double min_hz;         // the plant's range; 0 or not finite: the band's
    double max_hz;         // first and last frequency
    // A constant shaft speed the plant knows, Hz: the search keeps within
    // kKnownSpeedTolerance of it (and within the plant's range where it
    // gives an edge; the band of p does not count then); 0 or not finite:
    // none.
    double speed_hz = 0.0;
    // Where the shaft's family is not convincing, whether the speed a
    // damaged bearing's own series implies in the envelope is read (below).
    bool bearing_series = false;
};
// A drive held at a constant speed turns within this fraction of it: an
// induction motor's slip moves with its load by a few tenths of a percent
// to a percent or two.
inline constexpr double kKnownSpeedTolerance = 0.02;
struct ShaftFamily {
    double frequency;  // Hz; 0 when unknown
    double score;      // of the winning candidate
    double runner_up;  // the best score more than 2 % away from the winner
    bool known;        // whether the winner is convincing
    // Whether the frequency is the shaft a bearing series implies (the
    // score and runner-up then those of its reading), and whose series.
    bool from_series = false;
    BearingFamily series_family = BearingFamily::outer_race;
};
// On the one-sided amplitude spectrum of the whole record x (fs Hz), a line
// counts by the log of how far it stands out of the median of the spectrum
// within 10 Hz (the line and the bins beside it left out) over 2, where it
// does, at most 100 over 2; the mains harmonics (within a line spacing) count not at all. The
// score of a candidate f of the range (from f0 by 1/30 of a line spacing):
// the sum over h = 1 ... 30 of (L(h f) − L((h − 1/2) f)) / sqrt(h), plus
// half the sum over the bearing series (BPFO, BPFI, 2 BSF, FTF) of the
// largest harmonic sum of a fundamental g within 0.5 % of its order times
// f; for BPFI and 2 BSF that sum counts no more than the sum S of their
// sidebands at g·h ± f and g·h ± FTF·f (h = 1 ... 5, weighted 1/sqrt(h)),
// and S is added. Given the envelope spectrum of the prewhitened record
// (es with its bin frequencies ef, as prewhitened_envspectrum gives them;
// lines counted as above), the series of the velocity spectrum count a
// quarter instead of half, and the envelope's series BPFO, BPFI and 2 BSF
// count whole, each fundamental's harmonic sum less its half orders and
// the mean of its third and two-third orders, with their sidebands as
// above. The winner
// (the first highest score) is known when its score reaches 5 and 1.15
// times the best score more than 2 % away from it; its frequency is then
// refined from its harmonics that stand out (each line's frequency,
// interpolated on the log amplitudes, over h, weighted by h² and the line's
// evidence). Nothing convincing with no score of 5 anywhere: searched again
// with the mains counted. The range is the band of p (grids of the
// strongest-line search) where the plant gives none (with a known speed:
// that speed ± 2 %, within the plant's edges where it gives them), at most
// fs / 4; an
// empty range, p outside 1 ... 4 without a range, an fs that is not finite
// and positive or fewer than two samples give 0, unknown. An envelope
// spectrum of fewer than two bins, or whose bins are not evenly spaced
// upwards, is not read.
//
// The speed a bearing's series implies (with `bearing_series` set and the
// envelope read), where the family search names no shaft: the impacts of
// a damaged race or ball repeat at a fixed order of the shaft and stand in
// the envelope as a series, lines at the harmonics of one defect frequency,
// the inner race's and the ball's with sidebands at the rate of their
// modulation; such a series carries its speed whatever the shaft's own
// lines show. Every candidate shaft f of the range is read as each series
// of the envelope, scored as above (its harmonic sum less its half and
// third orders; a series with sidebands no more than its sidebands, plus
// them): the outer race's ball pass, the inner race's with its sidebands at
// f, twice the ball's spin with its sidebands at the cage. A series that
// shows the inner race's or the ball's sidebands (a sideband of its first
// two lines standing out, kStandsOut) is that family's: read as the outer
// race's it counts for nothing. The best reading names its shaft when it
// scores at least 10, twice what makes a shaft convincing (the series
// alone must carry what a shaft with its whole family carries, twice over,
// for no line of the shaft's own stands beside it), 1.15 times every
// reading at a shaft more than 2 % away from it, and its family's own mark
// shows: the inner race's or the ball's sidebands standing out, or for the
// outer race, whose impacts are not modulated, the shaft's own line in the
// velocity spectrum standing at least kPatternShows times its
// neighbourhood (the mains' lines left out). The shaft is then the series'
// fundamental over the family's order, the fundamental refined from the
// series' harmonics that stand out in the velocity spectrum, as a found
// shaft is from its own: known, from_series, the reading's score and
// runner-up. Otherwise the search's own unknown result.
ShaftFamily search_shaft_family(const array<double, 2>& x, double fs, const ShaftSearch& search);
ShaftFamily search_shaft_family(const array<double, 2>& x, double fs, const ShaftSearch& search,
                                const array<double, 1>& envelope, const array<double, 1>& envelope_frequencies);

// Drive-mode dispatch: the text (mode, its size pair {1, L}) "frequency_control"
// runs the converter-fed search, "frequency_fixed" the mains-fed
// one on `mains`, both compared exactly (length first, then byte for byte);
// any other text runs nothing. Gives the search's frequency and amplitude,
// or 0 and 0 when no search ran or its peak flag is 1.0.
void find_rotor_freq_base(const array<double, 2>& x, double fs, const char* mode, const std::int32_t mode_size[2],
                          double p, double* frequency, double* amplitude, Mains mains = Mains::hz50,
                          const TransformContext& context = {});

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
                                           const TransformContext& context = {});
// The 2000 Hz form, filtering with the fixed tables of those designs (their
// twins on 60 Hz mains).
void search_rotor_frequency_fixed_analytic(const array<creal_T, 2>& x, double N, double p, double* frequency,
                                           double* amplitude, double* level, Mains mains = Mains::hz50,
                                           const TransformContext& context = {});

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
                                        Mains mains = Mains::hz50, const TransformContext& context = {});
// The 2000 Hz form of the zt410_2 module (its integration and filter tables).
void search_rotor_frequency_vibro_Freal(double Freal, const array<double, 2>& x, const array<double, 2>& y,
                                        const array<double, 2>& z, double N, double p, std::uint32_t options,
                                        double frequency[3], double amplitude[3], double level[3],
                                        Mains mains = Mains::hz50, const TransformContext& context = {});

}  // namespace numeric::coder
