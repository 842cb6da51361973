// CALC_EVOL: the engine displacement from bore, stroke and cylinder count. From the
// worksheet it becomes the worksheet's displacement when that is still 0 or when it
// lies within the chosen model's range: from the smallest displacement listed for the
// model to 1.1 times the largest, both ends included. Outside it the displacement
// pop-up says so and the worksheet keeps its own.
//
// The calculator works in cubic inches; a model whose displacements are listed in cubic
// centimetres gets the displacement in cubic centimetres (16.387 to the cubic inch,
// held as a whole number), checked against its range as listed, as the worksheet's own
// displacement answer checks it. Its pop-up gives that range in cubic inches: the
// smallest and the largest whole number of cubic inches that would be taken over.
#include "calculators/calc_hold.h"
#include "calculators/calculators.h"
#include "data/context.h"
#include "data/disp_range.h"

namespace rs {

namespace {

constexpr double kCcPerCubicInch = 16.387;

// The worksheet's displacement for `cubic_inches` in the chosen model's units.
std::int16_t in_model_units(std::int16_t cubic_inches, bool cc) {
    if (!cc) return cubic_inches;
    std::int16_t out = 0;
    hold_whole(cubic_inches * kCcPerCubicInch, out);
    return out;
}

}  // namespace

void CALC_EVOL(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    const double bore = ut.UT_BORE;
    const double displacement = bore * bore * ctx.PI / 4 * ut.UT_STROKE * ut.UT_NO_CYLS;
    ctx.TOO_LARGE.UT_DISPLACEMENT = false;
    if (!hold_whole(displacement, ut.UT_DISPLACEMENT)) {
        ctx.TOO_LARGE.UT_DISPLACEMENT = too_large(displacement);
        return;
    }
    if (ctx.FROM_WORKSHEET != 1) return;
    WorksheetGroup& ws = ctx.WORKSHEET;
    // The chosen model is in the ENGMODL buffer, as the worksheet left it.
    const bool cc = ws.MODEL_NO != 0 && ctx.MOD.MODEL_NO == ws.MODEL_NO && ctx.MOD.DISP_UNITS != "CI";
    const std::int16_t taken = in_model_units(ut.UT_DISPLACEMENT, cc);
    if (ws.DISPLACEMENT == 0) {
        ws.DISPLACEMENT = taken;
        return;
    }
    // The range the worksheet's own displacement answer lets stand (1.1 times the
    // largest with its fraction dropped, not rounded like a result).
    const DispRange range = disp_range(ws.DISP_LIST);
    std::int16_t DISP_LOW = range.low, DISP_HIGH = range.high;
    // No model chosen yet (a displacement taken over from the calculators): there is
    // no range to hold it against.
    if (DISP_LOW == 0 || (DISP_LOW <= taken && taken <= DISP_HIGH)) {
        ws.DISPLACEMENT = taken;
        return;
    }
    if (cc) {
        // The range in whole cubic inches: those whose displacement in cc lies in it.
        std::int16_t low = 0, high = 0;
        hold_whole(DISP_LOW / kCcPerCubicInch, low);
        hold_whole(DISP_HIGH / kCcPerCubicInch, high);
        while (low > 0 && in_model_units(static_cast<std::int16_t>(low - 1), true) >= DISP_LOW) --low;
        while (in_model_units(low, true) < DISP_LOW) ++low;
        while (in_model_units(static_cast<std::int16_t>(high + 1), true) <= DISP_HIGH) ++high;
        while (high > 0 && in_model_units(high, true) > DISP_HIGH) --high;
        DISP_LOW = low;
        DISP_HIGH = high;
    }
    DISP_PROBLEM(ctx, ut.UT_DISPLACEMENT, DISP_LOW, DISP_HIGH);
}

}  // namespace rs
