// How the calculation routines hold a computed value in a variable with fewer places:
// rounded to the nearest, halves away from zero (DECIMAL variables round the same way
// when assigned). A value that is not a number or does not fit the variable is no
// result: the variable gets 0 and the caller is told (too_large tells the two apart).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/round_half_away.h"
#include "runtime/types.h"

namespace rs {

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

// Whether a value that a hold refused was a figure too large for the variable (shown as
// asterisks) rather than no figure at all (not a number: shown as 0).
inline bool too_large(double value) { return !std::isnan(value); }

// What a result field shows for a result held in `var`: the result, or, when it was too
// large to hold, a figure too large for any field (the field shows asterisks).
template <class T>
double shown_result(const T& var, bool was_too_large) {
    const double v = static_cast<double>(var);
    return was_too_large && v == 0 ? 1e15 : v;
}

// ROUND to 0.01.
inline double round_cents(double value) { return round_half_away(value * 100.0) / 100.0; }

}  // namespace rs
