// GET_INTAKE: intake (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void GET_INTAKE(Context&) {}

}  // namespace rs
