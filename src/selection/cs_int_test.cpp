// CS_INT_TEST: intake test (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_INT_TEST(Context&) {}

}  // namespace rs
