// CS_RPM_TEST: engine speed at 60 mph test (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_RPM_TEST(Context&) {}

}  // namespace rs
