// CS_STAL_TEST: converter stall test (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_STAL_TEST(Context&) {}

}  // namespace rs
