// UP_CYLVOL: the cylinder volume calculator (the same inputs and routine as the
// compression ratio calculator; reached also with F9 from the air flow calculator).
#include "calculators/calc_form.h"
#include "calculators/calculators.h"
#include "runtime/help_topics.h"
#include "calculators/cylinder_inputs.h"

namespace rs {

void UP_CYLVOL(Context& ctx) {
    CalcScreen s;
    s.help = std::string(help::CYLVOL);
    s.window.screen = {4, 14, 18, 54};
    s.title = "Cylinder Volume Calculator";
    s.title_col = 14;
    s.fields = cylinder_inputs(ctx);
    s.fields.push_back(calc_prompt(16, 38, "Press return"));
    s.texts = {kDomeNote,
               {14, 4, "Cylinder Volume       :"},
               {14, 37, "cubic inches"},
               {16, 3, "CTRL+ENTER to accept as shown"}};
    s.shows = {calc_result(14, 29, "zz9.99", ctx.UTILITY.UT_CYL_VOL)};
    s.first_row = 14;
    s.first_col = 35;
    s.last_row = 16;
    s.last_col = 50;
    run_calculator(ctx, s);
}

}  // namespace rs
