// CS_COMP_TEST: compression test (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_COMP_TEST(Context&) {}

}  // namespace rs
