// CALC_CMP: the cylinder volume (swept volume plus the clearance above the piston) and
// the compression ratio, from bore, stroke, gasket, deck height and the head and dome
// volumes. A recessed dome is a negative dome volume and so adds to the clearance.
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

namespace {
constexpr double kCcPerCubicInch = 16.387;
}

void CALC_CMP(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    ut.UT_CYL_VOL = 0;
    ut.UT_CLEAR_VOL = 0;
    const double bore = ut.UT_BORE;
    // The volume of a cylinder of the bore's diameter and height h, in cubic inches:
    // bore squared, times PI, times the height, divided by 4.
    auto S = [&](double h) { return bore * bore * ctx.PI * h / 4; };
    const double head = ut.UT_HEAD_CC / kCcPerCubicInch;
    const double dome = ut.UT_DOME_CC / kCcPerCubicInch;
    ut.UT_CYL_VOL = S(ut.UT_STROKE) + S(ut.UT_DECK) + S(ut.UT_GASKET) + head - dome;
    ut.UT_CLEAR_VOL = S(ut.UT_DECK) + S(ut.UT_GASKET) + head - dome;
    // The ratio of the two volumes as held (two decimals). No clearance above the
    // piston (0 or less) gives no ratio.
    if (ut.UT_CLEAR_VOL.scaled <= 0) {
        ut.UT_COMP_RATIO = 0;
        return;
    }
    ut.UT_COMP_RATIO = ut.UT_CYL_VOL.value() / ut.UT_CLEAR_VOL.value();
    if (ctx.FROM_WORKSHEET == 1) ctx.WORKSHEET.COMP_RATIO = ut.UT_COMP_RATIO;
}

}  // namespace rs
