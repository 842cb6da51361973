// USE_EDIT: after the intended usage was picked (the USAGE buffer holds it), takes its
// description and finds the duration row that the tests and the cam choice work on.
#include "data/context.h"
#include "data/procedures.h"
#include "selection/selection.h"
#include "selection/suitability.h"

namespace rs {

void USE_EDIT(Context& ctx) {
    ctx.WORKSHEET.USAGE_DESC = ctx.USE.USAGE_DESC;
    find_duration_row(ctx);
    ctx.WORKSHEET.DURATION_NO = ctx.DUR.DURATION;
    ctx.RET_VAL = LOAD_MSG7(ctx, 8);
}

}  // namespace rs
