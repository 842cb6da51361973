// GET_TIR_CODE: the tyre type menu (not built yet: returns at once).
#include "data/context.h"
#include "picklists/picklists.h"

namespace rs {

void GET_TIR_CODE(Context&) {}

}  // namespace rs
