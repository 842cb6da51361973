// CS2_DSP1: the recommendation screen (not built yet: returns at once).
#include "data/context.h"
#include "output/output.h"

namespace rs {

void CS2_DSP1(Context&) {}

}  // namespace rs
