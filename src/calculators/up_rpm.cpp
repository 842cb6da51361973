// UP_RPM: engine rpm at a road speed. A tyre diameter outside the configured limits
// opens the tyre list; leaving it without a choice asks for the diameter again (the
// one typed before shown there) and computes nothing.
#include "calculators/calc_form.h"
#include "calculators/calc_hold.h"
#include "calculators/calculators.h"
#include "runtime/help_topics.h"

namespace rs {

void UP_RPM(Context& ctx, const WorksheetLink& worksheet) {
    UtilityGroup& ut = ctx.UTILITY;
    CalcScreen s;
    s.help = std::string(help::RPM);
    s.window.screen = {4, 14, 15, 54};
    s.title = "Calculate RPM @ Speed";
    s.title_col = 17;
    // The diameter the rpm shown was worked out with: a diameter refused and left in the
    // tyre list gives way to it again, so that it never stands beside an rpm it did not give.
    Decimal<5, 2> worked_with = ut.UT_TIRE_DIAM;
    s.fields = {
        calc_entry(6, "Speed           :", 10, 30, "zz9", ut.UT_SPEED, "MPH", 38),
        calc_entry(7, "Rear end ratio  :", 10, 32, "9.99", ut.UT_GEAR_RATIO, ": 1", 37),
        calc_entry(8, "Tire diameter   :", 10, 31, "z9.99", ut.UT_TIRE_DIAM, "inches", 38,
                   [&worksheet, &worked_with](CalcRun& run) {
                       GET_TIRE2(run.ctx);
                       if (run.ctx.TIRE_ERROR == 1) {
                           run.ctx.UTILITY.UT_TIRE_DIAM = worked_with;
                           run.display();
                           run.select_current();
                           return;
                       }
                       worked_with = run.ctx.UTILITY.UT_TIRE_DIAM;
                       CALC_RPM(run.ctx, worksheet);
                       run.display();
                   }),
        calc_prompt(13, 10),
    };
    s.texts = {{11, 10, "RPM             :"}, {12, 10, "(Assumes final trans. ratio 1:1)"}};
    double shown = 0;  // the result field: asterisks for an rpm too large to hold
    s.each_pass = [&] { shown = shown_result(ut.UT_RPM, ctx.TOO_LARGE.UT_RPM); };
    s.shows = {calc_result(11, 28, "zzzz9", shown)};
    s.first_row = 11;
    s.first_col = 33;
    s.last_row = 13;
    s.last_col = 48;
    run_calculator(ctx, s);
}

}  // namespace rs
