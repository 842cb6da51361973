// UTIL_2_CS: hands the calculator values to a new worksheet (not built yet: returns at once).
#include "data/context.h"
#include "calculators/calculators.h"

namespace rs {

void UTIL_2_CS(Context&) {}

}  // namespace rs
