// CS_TEST: the test decision at the end of the worksheet. The configured test mode says
// what a failed test does: nothing (the cam is chosen for the row as found), or a step
// of the duration class, which CS_TEST2 then takes (TEST_STATE 1, or 3 for a mode that
// is not one of the known ones, stepped as "03").
#include "data/context.h"
#include "selection/selection.h"
#include "selection/suitability.h"

namespace rs {

void CS_TEST(Context& ctx) {
    // Compared as one string, "0" < "1" < "2": the first failed test in result order
    // decides whether the results lie below or above "111111".
    const std::string results = ctx.TEST_RESULTS.str();
    const Str<2>& mode = ctx.CONFIG.CONFIG_1;
    if (mode == "01") {
        GET_A_CAM(ctx);
    } else if (mode == "02") {
        if (results < ALL_PASSED)
            ctx.TEST_STATE = 1;
        else
            GET_A_CAM(ctx);
    } else if (mode == "03") {
        if (results == ALL_PASSED)
            GET_A_CAM(ctx);
        else
            ctx.TEST_STATE = 1;
    } else {
        ctx.TEST_STATE = 3;
    }
}

}  // namespace rs
