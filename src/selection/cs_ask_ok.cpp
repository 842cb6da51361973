// CS_ASK_OK: "Are your choices correct?" (not built yet: returns at once).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

void CS_ASK_OK(Context&) {}

}  // namespace rs
