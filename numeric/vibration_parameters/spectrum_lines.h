// Lines of a one-sided spectrum read near a frequency: the strongest line of
// a window of a few line spacings around it, and how far that line stands
// out of the spectrum's neighbourhood (its prominence). The spectrum is a
// (amplitudes) over the ascending frequencies F (F[0] = 0, spacing df =
// F[1] − F[0]), as the envelope and amplitude spectra give them.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace numeric::coder {

struct SpectrumLine {
    double amplitude;
    double frequency;
};

// The window of f: the lines whose frequency lies strictly between lo = f −
// df·w and hi = w·df + f. Its strongest line: the first value that is not
// NaN starts, a later one replaces it only when strictly greater (all NaN:
// the first value); its frequency is p·df + lo with p its 1-based place in
// the window. NaN amplitude and frequency when the window holds no line, f
// is not finite or the spectrum has fewer than two lines.
SpectrumLine window_line(const array<double, 1>& a, const array<double, 1>& F, double f, double w);

// The index in a of that strongest line; -1 where window_line gives none.
std::int32_t window_line_bin(const array<double, 1>& a, const array<double, 1>& F, double f, double w);

// Prominence of the window line of f: its amplitude over the median of the
// spectrum's values within `reach` Hz of f (f − reach ≤ F[k] ≤ f + reach),
// the window's own lines left out. NaN when the window holds no line, the
// neighbourhood holds no value or a NaN, or its median is not above 0.
double line_prominence(const array<double, 1>& a, const array<double, 1>& F, double f, double w, double reach);

}  // namespace numeric::coder
