// CLR_CALCS: clears every calculator value and, when the calculators were entered from
// the worksheet, the six worksheet values shared with them (compression ratio,
// displacement, tyre diameter, gear ratio, rpm at 60 mph, vehicle weight).
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

void CLR_CALCS(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    ut = {};
    ctx.TOO_LARGE = {};
    if (ctx.FROM_WORKSHEET != 1) return;
    WorksheetGroup& ws = ctx.WORKSHEET;
    ws.COMP_RATIO = ut.UT_COMP_RATIO;
    ws.DISPLACEMENT = ut.UT_DISPLACEMENT;
    ws.TIRE_DIAM = ut.UT_TIRE_DIAM;
    ws.GEAR_RATIO = ut.UT_GEAR_RATIO;
    ws.RPM_AT_60 = 0;
    ws.VEH_WEIGHT = ut.UT_VEH_WEIGHT;
}

}  // namespace rs
