// CS2_DSP2: the custom-grind screen (not built yet: returns at once).
#include "data/context.h"
#include "output/output.h"

namespace rs {

void CS2_DSP2(Context&) {}

}  // namespace rs
