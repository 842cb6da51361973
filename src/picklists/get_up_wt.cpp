// GET_UP_WT: the quarter-mile calculator's way into the weight list (not built yet: returns at once).
#include "data/context.h"
#include "picklists/picklists.h"

namespace rs {

void GET_UP_WT(Context&) {}

}  // namespace rs
