// ROUND to a whole number, halves away from zero, as a figure is held in fewer places
// or shown by a picture.
#pragma once

#include <algorithm>
#include <cmath>

namespace rs {

// Worked out in binary fractions, a figure that is exactly a half can come out a hair
// below it (2 x 1000 x 21.06 / 1728 is 24.375, computed 24.374999999999996; 30.09 /
// 6.00 x 100 is 501.5, computed 501.49999999999994), so a value within a few parts in
// 10^12 of a half is taken as the half. The figures typed have two or three decimals
// and results are formed from a handful of them, so a result that is not a half lies
// much farther from one than that, and the arithmetic's own error is far smaller.
inline double round_half_away(double value) {
    const double a = std::fabs(value);
    double whole = std::floor(a);
    if (a - whole >= 0.5 - 1e-12 * std::max(1.0, a)) whole += 1;
    return std::copysign(whole, value);
}

}  // namespace rs
