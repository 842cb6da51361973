// CALC_RPM: engine rpm at the road speed in top gear (1:1 transmission), 336.2 being
// the rpm of a one-inch wheel at one mile an hour. A diameter at or beyond either
// configured limit is reported by the tyre pop-up and nothing is computed. From the
// worksheet the tyre and gear ratio become the worksheet's, which recomputes its rpm
// at 60 mph and the rpm test.
#include "calculators/calc_hold.h"
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

void CALC_RPM(Context& ctx, const WorksheetLink& worksheet) {
    UtilityGroup& ut = ctx.UTILITY;
    const double diam = ut.UT_TIRE_DIAM;
    if (diam <= ctx.CONFIG.CONFIG_TIRE_MIN.value() || diam >= ctx.CONFIG.CONFIG_TIRE_MAX.value()) {
        TIRE_PROBLEM(ctx);
        return;
    }
    ctx.TOO_LARGE.UT_RPM = false;
    if (diam <= 0) {  // limits that let a tyre of no size through
        ut.UT_RPM = 0;
        return;
    }
    const double rpm = ut.UT_SPEED * ut.UT_GEAR_RATIO * 336.2 / diam;
    if (!hold_whole(rpm, ut.UT_RPM)) {
        ctx.TOO_LARGE.UT_RPM = too_large(rpm);
        return;
    }
    if (ctx.FROM_WORKSHEET != 1) return;
    ctx.WORKSHEET.TIRE_DIAM = ut.UT_TIRE_DIAM;
    ctx.WORKSHEET.GEAR_RATIO = ut.UT_GEAR_RATIO;
    if (worksheet.rpm_test) worksheet.rpm_test(ctx);
}

}  // namespace rs
