// CS_REPEAT: "Would you like to try again?" (not built yet: returns at once).
#include "data/context.h"
#include "output/output.h"

namespace rs {

void CS_REPEAT(Context&) {}

}  // namespace rs
