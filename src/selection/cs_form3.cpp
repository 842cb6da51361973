// CS_FORM3: the cam selection worksheet (not built yet: the menu item returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_FORM3(Context&) {}

}  // namespace rs
