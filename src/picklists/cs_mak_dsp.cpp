// CS_MAK_DSP: engine manufacturers (not built yet: returns at once).
#include "data/context.h"
#include "picklists/picklists.h"

namespace rs {

void CS_MAK_DSP(Context&) {}

}  // namespace rs
