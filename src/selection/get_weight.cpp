// GET_WEIGHT: the vehicle weight. A typed weight finds the nearest row of VEHWEIGH (at
// equal distance the lighter row wins); a weight left at 0 opens the vehicle list and
// takes the weight of the row picked. WEIGHT_CLASS comes from the row found.
#include "data/context.h"
#include "picklists/picklists.h"
#include "selection/selection.h"

namespace rs {

void GET_WEIGHT(Context& ctx) {
    WorksheetGroup& w = ctx.WORKSHEET;
    if (w.VEH_WEIGHT > 0) {
        // A read past either end of the file counts as 99999 pounds away.
        constexpr std::int32_t far = 99999;
        ctx.VEH.WEIGHT = w.VEH_WEIGHT;
        ctx.VEHWEIGH.set_at(key::VEH_KEY1);
        const bool up_found = ctx.VEHWEIGH.next();
        const std::uint32_t up_row = ctx.VEHWEIGH.position();
        const std::int32_t up = up_found ? ctx.VEH.WEIGHT - w.VEH_WEIGHT : far;
        const std::int32_t down = ctx.VEHWEIGH.previous() ? w.VEH_WEIGHT - ctx.VEH.WEIGHT : far;
        // The heavier row is read again by its position: after a failed read before
        // the lightest row the file would otherwise move on past it.
        if (down > up) ctx.VEHWEIGH.get_at(up_row);
    } else {
        const std::int16_t saved = ctx.ACTION;
        ctx.ACTION = 4;
        CS_VEH_DSP(ctx);
        const bool picked = ctx.ACTION == 0;
        ctx.ACTION = saved;
        if (!picked) return;  // the weight stays 0: the worksheet asks again
        w.VEH_WEIGHT = ctx.VEH.WEIGHT;
    }
    w.WEIGHT_CLASS = ctx.VEH.WEIGHT_CLASS;
}

}  // namespace rs
