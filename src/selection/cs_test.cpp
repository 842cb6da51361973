// CS_TEST: the test decision (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_TEST(Context&) {}

}  // namespace rs
