// CS_TEST2: the one duration step. Finds the duration row of the answers again, moves
// one row up (first failure above its limit) or down (below) within the displacement
// range, runs the six tests against the new row and chooses the cam for it. The results
// of this retest stay as they are: there is never a second step.
#include "data/context.h"
#include "selection/selection.h"
#include "selection/suitability.h"

namespace rs {

void CS_TEST2(Context& ctx) {
    ctx.TEST_STATE = 2;
    find_duration_row(ctx);

    // A step past either end of the displacement range (or of the file) is refused: the
    // buffer stays on the last row inside the range, the results stay as they are, and
    // since no row of the range suits the answers, the customer is offered a custom
    // grind rather than whatever an earlier try had chosen.
    const std::int16_t range = ctx.WORKSHEET.CID_RANGE;
    const std::string results = ctx.TEST_RESULTS.str();
    if (results > ALL_PASSED) {
        if (!ctx.DURATION.next()) {
            offer_custom_grind(ctx);
            return;
        }
        if (ctx.DUR.CID_RANGE != range) {
            ctx.DURATION.previous();
            offer_custom_grind(ctx);
            return;
        }
    } else if (results < ALL_PASSED) {
        if (!ctx.DURATION.previous()) {
            offer_custom_grind(ctx);
            return;
        }
        if (ctx.DUR.CID_RANGE != range) {
            ctx.DURATION.next();
            offer_custom_grind(ctx);
            return;
        }
    }

    ctx.TEST_RESULTS = ALL_PASSED;
    CS_RPM_TEST(ctx);
    CS_CARB_TEST(ctx);
    CS_STAL_TEST(ctx);
    CS_INT_TEST(ctx);
    CS_COMP_TEST(ctx);
    CS_EXH_TEST(ctx);
    GET_A_CAM(ctx);
}

}  // namespace rs
