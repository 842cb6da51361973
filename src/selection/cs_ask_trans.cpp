// CS_ASK_TRANS: the transmission pop-up (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_ASK_TRANS(Context&) {}

}  // namespace rs
