// GET_EXHAUST: exhaust (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void GET_EXHAUST(Context&) {}

}  // namespace rs
