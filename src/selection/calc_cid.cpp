// CALC_CID: the displacement for the range look-up (not built yet: returns 0).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

double CALC_CID(Context&) { return 0; }

}  // namespace rs
