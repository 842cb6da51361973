// CALC_CFM: the theoretical air flow at 1000 to 5000 rpm: half the cylinders draw in
// one cylinder volume each per revolution (an odd cylinder count gives a half), 1728
// cubic inches to the cubic foot.
#include "calculators/calc_hold.h"
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

void CALC_CFM(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    Decimal<7, 2>* const flows[] = {&ut.UT_CFM_1000, &ut.UT_CFM_2000, &ut.UT_CFM_3000, &ut.UT_CFM_4000,
                                    &ut.UT_CFM_5000};
    const double cubic_foot = 12.0 * 12.0 * 12.0;
    for (int i = 0; i < 5; ++i) {
        const double rpm = 1000.0 * (i + 1);
        const double flow = (ut.UT_NO_CYLS / 2.0 * rpm) * (ut.UT_CYL_VOL / cubic_foot);
        ctx.TOO_LARGE.UT_CFM[static_cast<std::size_t>(i)] = !hold_decimal(flow, *flows[i]) && too_large(flow);
    }
}

}  // namespace rs
