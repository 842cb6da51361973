// UP_ENGVOL: the engine displacement calculator. From the worksheet a displacement
// outside the chosen model's range shows the displacement pop-up (over the result).
#include "calculators/calc_form.h"
#include "calculators/calc_hold.h"
#include "calculators/calculators.h"
#include "runtime/help_topics.h"

namespace rs {

void UP_ENGVOL(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    CalcScreen s;
    s.help = std::string(help::ENGVOL);
    s.window.screen = {4, 14, 14, 54};
    s.title = "Engine Displacement Calculator";
    s.title_col = 13;
    s.fields = {
        calc_entry(6, "Cylinder bore      :", 7, 31, "9.999", ut.UT_BORE, "inches", 37),
        calc_entry(7, "Cylinder stroke    :", 7, 30, "z9.999", ut.UT_STROKE, "inches", 37),
        calc_entry(8, "No. of Cylinders   :", 7, 30, "99", ut.UT_NO_CYLS, "", 0,
                   [](CalcRun& run) {
                       CALC_EVOL(run.ctx);
                       run.display();
                   }),
        calc_prompt(12, 8),
    };
    s.texts = {{11, 7, "Displacement       :"}, {11, 34, "cubic inches"}};
    double shown = 0;  // the result field: asterisks for a displacement too large to hold
    s.each_pass = [&] { shown = shown_result(ut.UT_DISPLACEMENT, ctx.TOO_LARGE.UT_DISPLACEMENT); };
    s.shows = {calc_result(11, 28, "zzz9", shown)};
    s.first_row = 11;
    s.first_col = 32;
    s.last_row = 12;
    s.last_col = 46;
    run_calculator(ctx, s);
}

}  // namespace rs
