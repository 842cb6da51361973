// CLR_CALCS: clears the calculator values and the worksheet values shared with them (not built yet: returns at once).
#include "data/context.h"
#include "calculators/calculators.h"

namespace rs {

void CLR_CALCS(Context&) {}

}  // namespace rs
