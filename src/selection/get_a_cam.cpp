// GET_A_CAM: the cam choice (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void GET_A_CAM(Context&) {}

}  // namespace rs
