// LOAD_MSG7 and LOAD_MSG8: a message of the MESSAGES file into one of the two four-line
// areas (not built yet: reports every message missing).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

int LOAD_MSG7(Context&, std::int16_t) { return 1; }
int LOAD_MSG8(Context&, std::int16_t) { return 1; }

}  // namespace rs
