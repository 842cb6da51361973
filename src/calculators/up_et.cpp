// UP_ET: the quarter-mile ET calculator. A vehicle weight of 0 opens the vehicle type
// list; leaving it without a choice asks for the weight again.
#include "calculators/calc_form.h"
#include "calculators/calculators.h"
#include "runtime/help_topics.h"
#include "picklists/picklists.h"

namespace rs {

// Takes weight, then power, and shows time and end speed. The weight's step settles the weight
// through GET_UP_WT before the bar may move on, and the power's step runs CALC_ET, whose results
// the two shown fields read from ctx.UTILITY.
void UP_ET(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    CalcScreen s;
    s.help = std::string(help::ET);
    s.window.screen = {4, 14, 15, 54};
    s.title = "Calculate 1/4 Mile ET";
    s.title_col = 17;
    // Both results start at 0, the value that also stands for no result, so figures from an
    // earlier run are not taken for this one.
    s.on_open = [&ut] {
        ut.UT_ET = 0;
        ut.UT_ET_MPH = 0;
    };
    s.fields = {
        calc_entry(6, "Vehicle weight    :", 13, 34, "zzzz9", ut.UT_VEH_WEIGHT, "", 0,
                   [](CalcRun& run) {
                       GET_UP_WT(run.ctx);
                       // Tested after GET_UP_WT, not before, because a type chosen in its list
                       // supplies the weight; still 0 means none was chosen.
                       if (run.ctx.UTILITY.UT_VEH_WEIGHT == 0)
                           run.select_current();
                       else
                           run.display();
                   }),
        calc_entry(7, "Maximum HP        :", 13, 35, "zzz9", ut.UT_MAX_HP, "", 0,
                   [](CalcRun& run) {
                       CALC_ET(run.ctx);
                       run.display();
                   }),
        calc_prompt(13, 10),
    };
    s.texts = {{9, 6, "1/4 mile ET (approx.)    :"},
               {9, 43, "secs"},
               {10, 6, "Speed at end of 1/4 mile :"},
               {10, 43, "mph"}};
    s.shows = {calc_result(9, 36, "zz9.99", ut.UT_ET), calc_result(10, 36, "zz9.99", ut.UT_ET_MPH)};
    s.first_row = 10;
    // The speed's six places from column 36 end at 41, hence 42.
    s.first_col = 42;
    s.last_row = 13;
    s.last_col = 48;
    run_calculator(ctx, s);
}

}  // namespace rs
