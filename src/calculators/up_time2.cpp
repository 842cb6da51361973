// UP_TIME2: the message panel at the foot of the screen: the four lines of MSG8_TEXT
// and the prompt. The caller reads the last key: Enter (or the accept key) accepts,
// anything else means "repeat".
#include "calculators/calc_form.h"
#include "calculators/calculators.h"
#include "runtime/help_topics.h"

namespace rs {

void UP_TIME2(Context& ctx) {
    Msg8Text& m = ctx.MSG8_TEXT;
    CalcScreen s;
    s.help = std::string(help::CALCMSG);
    s.window = {{18, 2, 8, 77}, false, CalcShadow::BlackStrip, false};
    const Picture line = Picture::string(71);
    s.shows = {{2, 4, line, m.MSG8_LINE1, kCalcWindowAttr},
               {3, 4, line, m.MSG8_LINE2, kCalcWindowAttr},
               {4, 4, line, m.MSG8_LINE3, kCalcWindowAttr},
               {5, 4, line, m.MSG8_LINE4, kCalcWindowAttr}};
    s.first_row = 5;
    s.first_col = 75;
    s.fields = {calc_prompt(6, 21)};
    s.last_row = 6;
    s.last_col = 59;
    run_calculator(ctx, s);
}

}  // namespace rs
