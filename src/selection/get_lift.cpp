// GET_LIFT: lifter type (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void GET_LIFT(Context&) {}

}  // namespace rs
