// The displacements an engine model's list lets stand, for the worksheet's displacement
// answer and for the displacement calculator that writes into it: from the smallest
// listed to 1.1 times the largest, held as a whole number with the fraction dropped, so
// that nothing more than a tenth above the largest stands (455 x 1.1 = 500.5: up to
// 500). The list ends at its first 0; an empty list gives 0 to 0.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace rs {

struct DispRange {
    std::int16_t low = 0;
    std::int16_t high = 0;
};

inline DispRange disp_range(const std::array<std::int16_t, 10>& list) {
    DispRange r;
    for (std::int16_t d : list) {
        if (d == 0) break;
        if (r.low == 0 || d < r.low) r.low = d;
        r.high = std::max<std::int16_t>(r.high, static_cast<std::int16_t>(std::int32_t{d} * 11 / 10));
    }
    return r;
}

}  // namespace rs
