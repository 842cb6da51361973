// CS_VEH_DSP: vehicle types and weights, from the worksheet (not built yet: returns at once).
#include "data/context.h"
#include "picklists/picklists.h"

namespace rs {

void CS_VEH_DSP(Context&) {}

}  // namespace rs
