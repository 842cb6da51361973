// USE_EDIT: the duration row of the usage (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void USE_EDIT(Context&) {}

}  // namespace rs
