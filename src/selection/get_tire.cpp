// GET_TIRE: tyre diameter (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void GET_TIRE(Context&) {}

}  // namespace rs
