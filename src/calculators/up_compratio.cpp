// UP_COMPRATIO: the compression ratio calculator.
#include "calculators/calc_form.h"
#include "calculators/calculators.h"
#include "runtime/help_topics.h"
#include "calculators/cylinder_inputs.h"

namespace rs {

// Puts a prompt after the shared cylinder inputs and shows the ratio that the dome volume's step
// leaves in UT_COMP_RATIO. Nothing here clears that value on opening, so a ratio already held
// there is kept.
void UP_COMPRATIO(Context& ctx) {
    CalcScreen s;
    s.help = std::string(help::COMPRATIO);
    s.window.screen = {4, 14, 18, 54};
    s.title = "Compression Ratio Calculator";
    s.title_col = 14;
    s.fields = cylinder_inputs(ctx);
    s.fields.push_back(calc_prompt(16, 9));
    s.texts = {kDomeNote, {15, 4, "Compression Ratio     :"}, {15, 35, ":1"}};
    s.shows = {calc_result(15, 30, "z9.99", ctx.UTILITY.UT_COMP_RATIO)};
    s.first_row = 15;
    s.first_col = 35;
    s.last_row = 16;
    s.last_col = 47;
    run_calculator(ctx, s);
}

}  // namespace rs
