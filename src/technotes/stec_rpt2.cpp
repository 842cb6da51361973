// STEC_RPT2: the print-out of the note shown on the note form (printing comes with the
// report service; until then F8 prints nothing).
#include "data/context.h"
#include "technotes/technotes.h"

namespace rs {

void STEC_RPT2(Context&) {}

}  // namespace rs
