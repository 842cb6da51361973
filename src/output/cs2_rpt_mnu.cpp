// CS2_RPT_MNU: the report menu (not built yet: returns at once).
#include "data/context.h"
#include "output/output.h"

namespace rs {

void CS2_RPT_MNU(Context&) {}

}  // namespace rs
