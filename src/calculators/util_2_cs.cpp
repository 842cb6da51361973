// UTIL_2_CS: a new worksheet starts from cleared answers, except the values the
// calculators have worked out (compression ratio, displacement, tyre diameter, gear
// ratio, vehicle weight), which it takes over; from now on the calculators write their
// results into the worksheet.
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

void UTIL_2_CS(Context& ctx, const WorksheetLink& worksheet) {
    WorksheetGroup& ws = ctx.WORKSHEET;
    const UtilityGroup& ut = ctx.UTILITY;
    ws = {};
    ws.COMP_RATIO = ut.UT_COMP_RATIO;
    ws.DISPLACEMENT = ut.UT_DISPLACEMENT;
    ws.TIRE_DIAM = ut.UT_TIRE_DIAM;
    ws.GEAR_RATIO = ut.UT_GEAR_RATIO;
    if (worksheet.rpm_test) worksheet.rpm_test(ctx);
    ws.VEH_WEIGHT = ut.UT_VEH_WEIGHT;
    ctx.FROM_WORKSHEET = 1;
}

}  // namespace rs
