// CS_CARB_TEST: carburettor test (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_CARB_TEST(Context&) {}

}  // namespace rs
