// CALC_CARB: the carburettor size in cfm: rpm times displacement (formed in full, it
// exceeds 16 bits) over 3456, times the efficiency of the application: 0.85 street,
// 0.9 high performance, 1.1 all out race.
#include "calculators/calc_hold.h"
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

void CALC_CARB(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    if (ut.UT_CARB_APPL == "1") ut.UT_VOL_EFF = 0.85;
    if (ut.UT_CARB_APPL == "2") ut.UT_VOL_EFF = 0.9;
    if (ut.UT_CARB_APPL == "3") ut.UT_VOL_EFF = 1.1;
    const double product = static_cast<double>(ut.UT_MAX_RPM) * static_cast<double>(ut.UT_DISPLACEMENT);
    hold_whole(product / 3456 * ut.UT_VOL_EFF, ut.UT_CARB_CFM);
}

}  // namespace rs
