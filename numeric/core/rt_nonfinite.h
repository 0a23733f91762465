// Non-finite constants of the numeric code, under both spellings in use.
#pragma once

#include <cmath>
#include <limits>

inline constexpr double rtNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double rtInf = std::numeric_limits<double>::infinity();
inline constexpr double rtMinusInf = -std::numeric_limits<double>::infinity();

inline constexpr double rtGetNaN() { return rtNaN; }
inline constexpr double rtGetInf() { return rtInf; }
inline constexpr double rtGetMinusInf() { return rtMinusInf; }

inline bool rtIsNaN(double value) { return std::isnan(value); }
inline bool rtIsInf(double value) { return std::isinf(value); }
