// UP_EFRATIO: the effective ratio calculator: current tyre, rear end ratio, new tyre;
// five lines of advice. Both diameters are checked against the configured limits (the
// tyre list opens for one outside them).
#include "calculators/calc_form.h"
#include "calculators/calculators.h"
#include "runtime/help_topics.h"

namespace rs {

void UP_EFRATIO(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    CalcScreen s;
    s.help = std::string(help::EFRATIO);
    s.window.screen = {4, 14, 18, 54};
    s.title = "Calculate Effective Ratio";
    s.title_col = 15;
    s.on_open = [&ut] { ut.UT_ER_TEXT = {}; };
    // The diameters as last taken: one refused and left in the tyre list gives way to
    // the one before it, so that it never stands beside advice it did not give.
    Decimal<5, 2> current = ut.UT_TIRE_DIAM, fitted = ut.UT_NEW_TIRE_DIAM;
    s.fields = {
        calc_entry(6, "Current tire diameter :", 6, 31, "z9.99", ut.UT_TIRE_DIAM, "inches", 38,
                   [&current](CalcRun& run) {
                       GET_TIRE3(run.ctx);
                       if (run.ctx.TIRE_ERROR == 1) {
                           run.ctx.UTILITY.UT_TIRE_DIAM = current;
                           run.display();
                           run.select_current();
                           return;
                       }
                       current = run.ctx.UTILITY.UT_TIRE_DIAM;
                       run.display();
                   }),
        calc_entry(7, "Rear end ratio        :", 6, 32, "9.99", ut.UT_GEAR_RATIO, ": 1", 37),
        calc_entry(8, "New tire diameter     :", 6, 31, "z9.99", ut.UT_NEW_TIRE_DIAM, "inches", 38,
                   [&fitted](CalcRun& run) {
                       GET_TIRE4(run.ctx);
                       if (run.ctx.TIRE_ERROR == 1) {
                           run.ctx.UTILITY.UT_NEW_TIRE_DIAM = fitted;
                           run.display();
                           run.select_current();
                           return;
                       }
                       fitted = run.ctx.UTILITY.UT_NEW_TIRE_DIAM;
                       CALC_EFF_RATIO(run.ctx);
                       run.display();
                   }),
        calc_prompt(16, 10),
    };
    const Picture line = Picture::string(44);
    UtErText& t = ut.UT_ER_TEXT;
    s.shows = {{10, 6, line, t.UT_ER_LINE1, kCalcWindowAttr},
               {11, 6, line, t.UT_ER_LINE2, kCalcWindowAttr},
               {12, 6, line, t.UT_ER_LINE3, kCalcWindowAttr},
               {13, 6, line, t.UT_ER_LINE4, kCalcWindowAttr},
               {14, 6, line, t.UT_ER_LINE5, kCalcWindowAttr}};
    s.first_row = 14;
    s.first_col = 50;
    s.last_row = 16;
    s.last_col = 48;
    run_calculator(ctx, s);
}

}  // namespace rs
