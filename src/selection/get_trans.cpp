// GET_TRANS: the transmission answer (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void GET_TRANS(Context&, Form&) {}

}  // namespace rs
