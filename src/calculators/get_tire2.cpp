// GET_TIRE2, GET_TIRE3 and GET_TIRE4: a tyre diameter at or beyond either configured
// limit is refused and the tyre list opened; a tyre chosen there gives its diameter,
// leaving the list without a choice sets TIRE_ERROR (the caller asks for the diameter
// again). ACTION is as it was afterwards either way.
#include <optional>

#include "calculators/calculators.h"
#include "data/context.h"
#include "picklists/picklists.h"
#include "runtime/shown_line.h"

namespace rs {

namespace {
void check_tire(Context& ctx, Decimal<5, 2>& diameter) {
    ctx.TIRE_ERROR = 0;
    if (diameter > ctx.CONFIG.CONFIG_TIRE_MIN && diameter < ctx.CONFIG.CONFIG_TIRE_MAX) return;
    const std::int16_t saved = ctx.ACTION;
    ctx.ACTION = 4;
    {
        // A typed diameter refused says why while the list is open (0 asks for the list).
        std::optional<ShownLine> why;
        if (diameter.scaled != 0) why.emplace(ctx.rt.screen, tyre_refused(ctx, diameter.value()), kTyreList2Area);
        CS_TIR_DSP2(ctx);
    }
    const bool chosen = ctx.ACTION == 0;
    ctx.ACTION = saved;
    if (!chosen) {
        ctx.TIRE_ERROR = 1;
        return;
    }
    diameter = ctx.TIR.DIAMETER;
}
}  // namespace

void GET_TIRE2(Context& ctx) { check_tire(ctx, ctx.UTILITY.UT_TIRE_DIAM); }

void GET_TIRE3(Context& ctx) { check_tire(ctx, ctx.UTILITY.UT_TIRE_DIAM); }

void GET_TIRE4(Context& ctx) { check_tire(ctx, ctx.UTILITY.UT_NEW_TIRE_DIAM); }

}  // namespace rs
