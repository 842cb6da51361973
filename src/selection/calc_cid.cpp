// CALC_CID: the typed displacement reduced to the value the displacement ranges are
// written in (cubic inches, divided by the model's divisor).
#include "data/context.h"
#include "selection/selection.h"

namespace rs {

namespace {
constexpr double CUBIC_INCHES_PER_CC = 0.061;
}

double CALC_CID(Context& ctx) {
    const ModRecord& model = ctx.MOD;
    // A divisor of 0 gives 0, which no range contains: the worksheet asks for the
    // engine model again.
    if (model.DISP_DIVISOR == 0) return 0;
    const double divisor = model.DISP_DIVISOR;
    if (model.DISP_UNITS == "CI") return ctx.WORKSHEET.DISPLACEMENT / divisor;
    return ctx.WORKSHEET.DISPLACEMENT * CUBIC_INCHES_PER_CC / divisor;
}

}  // namespace rs
