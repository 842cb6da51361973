// Steps shared by the suitability tests, the duration step and the cam choice: the
// engine speed at 60 mph, finding the duration row of the answers (the usage edit and
// the duration step both do it) and the custom grind offer.
#pragma once

#include <string_view>

namespace rs {

struct Context;

inline constexpr std::string_view CUSTOM_GRIND_MSG = "Let us custom grind a cam for you!";
inline constexpr std::string_view ALL_PASSED = "111111";

// Engine rpm at 60 mph before it is stored as a whole number: miles per tyre revolution
// from the diameter, then revolutions per minute at 60 mph times the gear ratio. A tyre
// diameter (or constant) of 0 gives 0 instead of a division by zero.
double engine_speed_at_60(double pi, double tire_diam, double miles_per_inch, double gear_ratio);

// Reads the duration row of the answers into DUR: the first row of (CID_RANGE,
// USAGE_NO) by DUR:KEY2, then one row on for weight class 1 or one back for class 3,
// never leaving the displacement range. A row that does not exist is not reported: DUR
// keeps what the last successful read left.
void find_duration_row(Context& ctx);

// No catalogue cam: CAM_FOUND 0, CAM_MSG the custom grind offer, CAM_PART_NO blank so
// that the history does not log a cam that was not recommended.
void offer_custom_grind(Context& ctx);

}  // namespace rs
