// Finding the duration row of the worksheet answers, for the usage edit and the
// duration step.
#include "data/context.h"
#include "selection/suitability.h"

namespace rs {

void find_duration_row(Context& ctx) {
    const WorksheetGroup& ws = ctx.WORKSHEET;
    ctx.DUR.CID_RANGE = ws.CID_RANGE;
    ctx.DUR.USAGE_NO = ws.USAGE_NO;
    ctx.DURATION.set_at(key::DUR_KEY2);
    ctx.DURATION.next();
    // A light car gets the next row (the wilder cam), a heavy one the row before; a read
    // past the end of the file leaves the buffer on the row found, a row of another
    // range is stepped back from.
    if (ws.WEIGHT_CLASS == 1) {
        if (ctx.DURATION.next() && ctx.DUR.CID_RANGE != ws.CID_RANGE) ctx.DURATION.previous();
    } else if (ws.WEIGHT_CLASS == 3) {
        if (ctx.DURATION.previous() && ctx.DUR.CID_RANGE != ws.CID_RANGE) ctx.DURATION.next();
    }
}

}  // namespace rs
