// RUN_UTIL: the utility menu (not built yet: returns at once).
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

void RUN_UTIL(Context&) {}

}  // namespace rs
