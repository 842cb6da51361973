// GET_TIRE: the tyre diameter. A diameter on or outside the configured limits is
// refused and the tyre size list opens; TIRE_ERROR = 1 tells the worksheet that the
// list was left without a choice, so the diameter is asked again. Says whether the
// diameter was picked from the list (with its tyre size).
#include <optional>

#include "data/context.h"
#include "picklists/picklists.h"
#include "runtime/shown_line.h"
#include "selection/selection.h"

namespace rs {

bool GET_TIRE(Context& ctx) {
    WorksheetGroup& w = ctx.WORKSHEET;
    ctx.TIRE_ERROR = 0;
    if (w.TIRE_DIAM > ctx.CONFIG.CONFIG_TIRE_MIN && w.TIRE_DIAM < ctx.CONFIG.CONFIG_TIRE_MAX) return false;
    const std::int16_t saved = ctx.ACTION;
    ctx.ACTION = 4;
    {
        // A typed diameter refused says why while the list is open (0 asks for the list).
        std::optional<ShownLine> why;
        if (w.TIRE_DIAM.scaled != 0) why.emplace(ctx.rt.screen, tyre_refused(ctx, w.TIRE_DIAM.value()), kTyreListArea);
        CS_TIR_DSP(ctx);
    }
    const bool picked = ctx.ACTION == 0;
    ctx.ACTION = saved;
    if (!picked) {
        ctx.TIRE_ERROR = 1;
        return false;
    }
    // A diameter picked from the list is not compared with the limits again.
    w.TIRE_DIAM = ctx.TIR.DIAMETER;
    w.TIRE_SIZE = ctx.TIR.TIRE_SIZE;
    return true;
}

}  // namespace rs
