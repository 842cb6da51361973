// CALC_TIMING: the timing points of a cam from its lobe durations, lobe separation
// and advance, in crankshaft degrees (data/cam_timing.h, the cam card's figures too).
// The centrelines are whole numbers; half a duration is not (265 gives 132.5), so the
// points may end in .5. Short durations give negative points (the valve opens after
// top dead centre): see timing_figure.
#include "calculators/calculators.h"
#include "data/cam_timing.h"
#include "data/context.h"

namespace rs {

void CALC_TIMING(Context& ctx) {
    UtTiming& t = ctx.UTILITY.UT_TIMING;
    const TimingPoints p = timing_points(t.UT_INT_DUR, t.UT_EXH_DUR, t.UT_LOBE_SEP, t.UT_ADVANCE);
    t.UT_INT_CL = p.int_cl;
    t.UT_EXH_CL = p.exh_cl;
    t.UT_INT_OPEN = p.int_open;
    t.UT_INT_CLOSE = p.int_close;
    t.UT_EXH_OPEN = p.exh_open;
    t.UT_EXH_CLOSE = p.exh_close;
    t.UT_OVERLAP = p.overlap;
}

}  // namespace rs
