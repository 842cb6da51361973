// The six inputs the compression ratio and cylinder volume calculators share, with the
// note under them: bore, stroke, gasket, deck height (negative below the deck), head
// and dome volumes (a recessed dome negative). The dome volume completes the inputs:
// its step computes both volumes and the ratio.
#pragma once

#include <vector>

#include "calculators/calc_form.h"
#include "calculators/calculators.h"

namespace rs {

inline std::vector<CalcField> cylinder_inputs(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    auto calculate = [](CalcRun& run) {
        CALC_CMP(run.ctx);
        run.display();
    };
    return {
        calc_entry(6, "Cylinder bore         :", 4, 31, "9.999", ut.UT_BORE, "inches", 37),
        calc_entry(7, "Cylinder stroke       :", 4, 30, "z9.999", ut.UT_STROKE, "inches", 37),
        calc_entry(8, "Head gasket thickness :", 4, 31, "9.999", ut.UT_GASKET, "inches", 37),
        calc_entry(9, "Deck height           :", 4, 30, "-9.999", ut.UT_DECK, "inches", 37),
        calc_entry(10, "Head volume           :", 4, 28, "zzz9.99", ut.UT_HEAD_CC, "cc", 37),
        calc_entry(11, "Piston dome volume    :", 4, 28, "-zz9.99", ut.UT_DOME_CC, "cc", 37, calculate),
    };
}

inline const CalcText kDomeNote{12, 5, "( < 0 if recessed, 0 if flat)"};

}  // namespace rs
