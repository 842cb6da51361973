// CS_DSP_MEM3: the parameter list of PARM_TYPE (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_DSP_MEM3(Context&) {}

}  // namespace rs
