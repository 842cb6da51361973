// GET_WEIGHT: vehicle weight (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void GET_WEIGHT(Context&) {}

}  // namespace rs
