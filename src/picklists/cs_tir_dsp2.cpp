// CS_TIR_DSP2: tyre sizes, from the calculators (not built yet: returns at once).
#include "data/context.h"
#include "picklists/picklists.h"

namespace rs {

void CS_TIR_DSP2(Context&) {}

}  // namespace rs
