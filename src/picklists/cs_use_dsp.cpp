// CS_USE_DSP: intended usages (not built yet: returns at once).
#include "data/context.h"
#include "picklists/picklists.h"

namespace rs {

void CS_USE_DSP(Context&) {}

}  // namespace rs
