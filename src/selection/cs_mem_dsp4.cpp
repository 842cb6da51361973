// CS_MEM_DSP4: keeps a plausible DISPLACEMENT or lets the user pick one (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_MEM_DSP4(Context&) {}

}  // namespace rs
