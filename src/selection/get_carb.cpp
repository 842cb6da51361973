// GET_CARB: carburettor (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void GET_CARB(Context&) {}

}  // namespace rs
