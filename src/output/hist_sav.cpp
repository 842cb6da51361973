// HIST_SAV: appends the selection to the history (not built yet: returns at once).
#include "data/context.h"
#include "output/output.h"

namespace rs {

void HIST_SAV(Context&) {}

}  // namespace rs
