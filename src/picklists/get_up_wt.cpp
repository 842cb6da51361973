// GET_UP_WT: the quarter-mile calculator's vehicle weight, picked from the vehicle list
// when none was entered; a weight already entered is left alone.
#include "data/context.h"
#include "picklists/picklists.h"

namespace rs {

void GET_UP_WT(Context& ctx) {
    if (ctx.UTILITY.UT_VEH_WEIGHT != 0) return;
    const std::int16_t saved = ctx.ACTION;
    ctx.ACTION = 4;
    CS_VEH_DSP2(ctx);
    if (ctx.ACTION != 0) {
        ctx.ACTION = saved;
        return;
    }
    ctx.UTILITY.UT_VEH_WEIGHT = ctx.VEH.WEIGHT;
}

}  // namespace rs
