// GET_TOP: topic selection of the technical notes (not built yet: returns at once).
#include "data/context.h"
#include "technotes/technotes.h"

namespace rs {

void GET_TOP(Context&) {}

}  // namespace rs
