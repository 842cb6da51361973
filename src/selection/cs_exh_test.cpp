// CS_EXH_TEST: exhaust test (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_EXH_TEST(Context&) {}

}  // namespace rs
