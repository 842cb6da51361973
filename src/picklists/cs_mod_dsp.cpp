// CS_MOD_DSP: the chosen maker's engine models (not built yet: returns at once).
#include "data/context.h"
#include "picklists/picklists.h"

namespace rs {

void CS_MOD_DSP(Context&) {}

}  // namespace rs
