// UP_THEAIR: the theoretical air flow calculator. F9 in an input opens the cylinder
// volume calculator and comes back to the same input; a cylinder volume left at 0
// opens it by itself. The cylinder count computes the cylinder volume afresh from the
// cylinder volume calculator's inputs, then the five flows.
#include <array>

#include "calculators/calc_form.h"
#include "calculators/calc_hold.h"
#include "calculators/calculators.h"
#include "runtime/help_topics.h"
#include "runtime/keys.h"

namespace rs {

void UP_THEAIR(Context& ctx) {
    UtilityGroup& ut = ctx.UTILITY;
    CalcScreen s;
    s.help = std::string(help::THEAIR);
    s.window = {{2, 14, 19, 54}, true, CalcShadow::Blocks, true};
    s.title = "Theoretical Air Flow Calculator";
    s.title_col = 12;
    s.keys = {key::F9};
    s.on_key = [](CalcRun& run, int) {
        run.take_current();
        const std::int16_t saved = run.ctx.ACTION;
        UP_CYLVOL(run.ctx);
        run.ctx.ACTION = saved;
        run.select_current();
    };
    s.fields = {
        calc_entry(6, "Cylinder volume        :", 3, 30, "zz9.99", ut.UT_CYL_VOL, "inches", 37,
                   [](CalcRun& run) {
                       if (run.ctx.UTILITY.UT_CYL_VOL.scaled != 0) return;
                       UP_CYLVOL(run.ctx);
                       run.display();
                   }),
        calc_entry(8, "Number of Cyls.        :", 3, 31, "99", ut.UT_NO_CYLS, "", 0,
                   [](CalcRun& run) {
                       CALC_CMP(run.ctx);
                       CALC_CFM(run.ctx);
                       run.display();
                   }),
        calc_prompt(17, 9),
    };
    s.texts = {{7, 3, "(Press F9 to calculate)"}, {10, 3, "Theoretical Air Flow"}};
    Decimal<7, 2>* const flows[] = {&ut.UT_CFM_1000, &ut.UT_CFM_2000, &ut.UT_CFM_3000, &ut.UT_CFM_4000,
                                    &ut.UT_CFM_5000};
    // The result fields: asterisks for a flow too large to hold.
    std::array<double, 5> shown{};
    s.each_pass = [&] {
        for (std::size_t i = 0; i < 5; ++i) shown[i] = shown_result(*flows[i], ctx.TOO_LARGE.UT_CFM[i]);
    };
    for (int i = 0; i < 5; ++i) {
        const int row = 11 + i;
        s.texts.push_back({row, 10, "@ " + std::to_string(i + 1) + "000 rpm      :"});
        s.texts.push_back({row, 39, "cfm"});
        s.shows.push_back(calc_result(row, 29, "zz,zz9.99", shown[static_cast<std::size_t>(i)]));
    }
    s.first_row = 15;
    s.first_col = 38;
    s.last_row = 17;
    s.last_col = 47;
    run_calculator(ctx, s);
}

}  // namespace rs
