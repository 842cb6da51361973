// CALC_EVOL: the engine displacement from bore, stroke and cylinder count. From the
// worksheet it becomes the worksheet's displacement when that is still 0 or when it
// lies within the chosen model's range: from the smallest displacement listed for the
// model to 1.1 times the largest, both ends included. Outside it the displacement
// pop-up says so and the worksheet keeps its own.
#include "calculators/calc_hold.h"
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

void CALC_EVOL(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    const double bore = ut.UT_BORE;
    if (!hold_whole(bore * bore * ctx.PI / 4 * ut.UT_STROKE * ut.UT_NO_CYLS, ut.UT_DISPLACEMENT)) return;
    if (ctx.FROM_WORKSHEET != 1) return;
    WorksheetGroup& ws = ctx.WORKSHEET;
    if (ws.DISPLACEMENT == 0) {
        ws.DISPLACEMENT = ut.UT_DISPLACEMENT;
        return;
    }
    std::int16_t DISP_LOW = 0, DISP_HIGH = 0;
    for (std::int16_t entry : ws.DISP_LIST) {
        if (entry == 0) break;
        if (entry < DISP_LOW || DISP_LOW == 0) DISP_LOW = entry;
        if (entry * 1.1 > DISP_HIGH) hold_whole(entry * 1.1, DISP_HIGH);
    }
    // No model chosen yet (a displacement taken over from the calculators): there is
    // no range to hold it against.
    if (DISP_LOW == 0 || (DISP_LOW <= ut.UT_DISPLACEMENT && ut.UT_DISPLACEMENT <= DISP_HIGH)) {
        ws.DISPLACEMENT = ut.UT_DISPLACEMENT;
        return;
    }
    DISP_PROBLEM(ctx, ut.UT_DISPLACEMENT, DISP_LOW, DISP_HIGH);
}

}  // namespace rs
