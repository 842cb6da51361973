// CS2_RPT: the printed report (not built yet: returns at once).
#include "data/context.h"
#include "output/output.h"

namespace rs {

void CS2_RPT(Context&) {}

}  // namespace rs
