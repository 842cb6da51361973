// CID_LU: the displacement range of CID_VALUE (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CID_LU(Context&) {}

}  // namespace rs
