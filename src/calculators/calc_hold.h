// How the calculation routines hold a computed value in a variable with fewer places:
// rounded to the nearest, halves away from zero (DECIMAL variables round the same way
// when assigned). A value that is not a number or does not fit the variable is no
// result: the variable gets 0 and the caller is told.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/types.h"

namespace rs {

// The nearest whole number, halves away from zero. Worked out in binary fractions, a
// result that is exactly a half can come out a hair below it (2 x 1000 x 21.06 / 1728
// is 24.375, computed 24.374999999999996), so a value within a few parts in 10^12 of a
// half is taken as the half. The inputs have two or three decimals and results are
// formed from a handful of them, so a result that is not a half lies much farther from
// one than that, and the arithmetic's own error is far smaller.
inline double round_half_away(double value) {
    const double a = std::fabs(value);
    double whole = std::floor(a);
    if (a - whole >= 0.5 - 1e-12 * std::max(1.0, a)) whole += 1;
    return std::copysign(whole, value);
}

// A whole-number result (SHORT, LONG); false (and 0) when there is none.
template <class T>
bool hold_whole(double value, T& out) {
    out = 0;
    if (!std::isfinite(value)) return false;
    const double r = round_half_away(value);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(r);
    return true;
}

// A DECIMAL result; false (and 0) when it has no N digits to go into.
template <int N, int D>
bool hold_decimal(double value, Decimal<N, D>& out) {
    out = 0;
    if (!std::isfinite(value)) return false;
    const double scaled = round_half_away(value * static_cast<double>(Decimal<N, D>::scale()));
    if (!(std::fabs(scaled) < static_cast<double>(Decimal<N, D>::limit()))) return false;
    out.scaled = static_cast<std::int64_t>(scaled);
    return true;
}

// ROUND to 0.01.
inline double round_cents(double value) { return round_half_away(value * 100.0) / 100.0; }

}  // namespace rs
