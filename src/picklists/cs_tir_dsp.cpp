// CS_TIR_DSP: tyre sizes, from the worksheet (not built yet: returns at once).
#include "data/context.h"
#include "picklists/picklists.h"

namespace rs {

void CS_TIR_DSP(Context&) {}

}  // namespace rs
