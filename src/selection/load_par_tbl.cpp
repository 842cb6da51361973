// LOAD_PAR_TBL: loads PARM_TABLE from PARAMETR (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void LOAD_PAR_TBL(Context&) {}

}  // namespace rs
