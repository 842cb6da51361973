// CS_VEH_DSP2: vehicle types and weights, from the calculators (not built yet: returns at once).
#include "data/context.h"
#include "picklists/picklists.h"

namespace rs {

void CS_VEH_DSP2(Context&) {}

}  // namespace rs
