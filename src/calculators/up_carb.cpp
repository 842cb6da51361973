// UP_CARB: the carburettor size calculator. After displacement and maximum rpm the
// bar rests on the three applications; choosing one shows the size and opens the
// message panel with message 49. Esc in the panel brings the bar back to the
// applications, Enter closes the calculator. The invisible field between the menu and
// the panel is passed without waiting, as its twin at the end of the worksheet is.
#include "calculators/calc_form.h"
#include "calculators/calculators.h"
#include "runtime/help_topics.h"
#include "data/procedures.h"

namespace rs {

void UP_CARB(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    CalcField menu;
    menu.kind = CalcFieldKind::Menu;
    menu.row = 10;
    menu.col = 30;
    menu.var = ut.UT_CARB_APPL;
    menu.label = "Application          :";
    menu.label_col = 6;
    menu.items = {{9, 35, "1"}, {10, 35, "2"}, {11, 35, "3"}};
    menu.step = [](CalcRun& run) {
        CALC_CARB(run.ctx);
        run.ctx.RET_VAL = LOAD_MSG8(run.ctx, 49);
        run.display();
    };
    CalcField trigger;
    trigger.kind = CalcFieldKind::Trigger;
    trigger.row = 12;
    trigger.col = 30;
    trigger.var = ctx.STOP_FIELD_25;
    trigger.step = [](CalcRun& run) {
        UP_TIME2(run.ctx);
        if (!accepted_key(run.ctx.rt.last_key())) run.select(run.field() - 1);
    };

    CalcScreen s;
    s.help = std::string(help::CARB);
    s.window.screen = {5, 14, 15, 55};
    s.title = "Calculate Carburetor Size";
    s.title_col = 15;
    s.on_open = [&ctx] { ctx.MSG8_TEXT = Msg8Text{}; };
    s.fields = {
        calc_entry(6, "Engine displacement  :", 6, 31, "zzz9", ut.UT_DISPLACEMENT),
        calc_entry(7, "Maximum engine RPM   :", 6, 30, "zzzz9", ut.UT_MAX_RPM),
        menu,
        trigger,
    };
    // The line pieces joining the menu to its items.
    s.texts = {{9, 33, "\xDA\xC4", kCalcBoxAttr},
               {10, 32, "\xC4\xC5\xC4", kCalcBoxAttr},
               {11, 33, "\xC0\xC4", kCalcBoxAttr},
               {9, 37, "Street"},
               {10, 37, "High Performance"},
               {11, 37, "All Out Race"},
               {13, 6, "Carburetor Size      :"},
               {13, 36, "cfm"}};
    s.shows = {calc_result(13, 30, "zzz9", ut.UT_CARB_CFM)};
    s.first_row = 13;
    s.first_col = 34;
    s.last_row = 12;
    s.last_col = 31;
    run_calculator(ctx, s);
}

}  // namespace rs
