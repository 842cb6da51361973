// CALC_TIMING: the timing points of a cam from its lobe durations, lobe separation
// and advance, in crankshaft degrees. The centrelines are whole numbers; half a
// duration is not (265 gives 132.5), so the points may end in .5. Short durations give
// negative points (the valve opens after top dead centre): see timing_figure.
#include "calculators/calculators.h"
#include "data/context.h"

namespace rs {

void CALC_TIMING(Context& ctx) {
    UtTiming& t = ctx.UTILITY.UT_TIMING;
    const int int_cl = t.UT_LOBE_SEP - t.UT_ADVANCE;
    const int exh_cl = t.UT_LOBE_SEP + t.UT_ADVANCE;
    t.UT_INT_CL = int_cl;
    t.UT_EXH_CL = exh_cl;
    t.UT_INT_OPEN = t.UT_INT_DUR / 2.0 - int_cl;
    t.UT_INT_CLOSE = t.UT_INT_DUR / 2.0 + int_cl - 180;
    t.UT_EXH_OPEN = t.UT_EXH_DUR / 2.0 + exh_cl - 180;
    t.UT_EXH_CLOSE = t.UT_EXH_DUR / 2.0 - exh_cl;
    t.UT_OVERLAP = t.UT_INT_OPEN + t.UT_EXH_CLOSE;
}

}  // namespace rs
