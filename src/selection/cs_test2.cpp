// CS_TEST2: one duration step and the tests again (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_TEST2(Context&) {}

}  // namespace rs
