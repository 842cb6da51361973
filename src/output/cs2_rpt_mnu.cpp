// CS2_RPT_MNU: the report menu "Your report options are:". "SCREEN" shows the
// recommendation screen (the catalogue cam or the custom grind), "PRINT" prints the
// report. REPORT_MODE keeps the item chosen; Esc or the reject key leave it unchanged
// and the last key tells the worksheet to show the menu again.
#include "data/context.h"
#include "output/output.h"
#include "output/popup_frame.h"
#include "picklists/choice_popup.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"

namespace rs {

void CS2_RPT_MNU(Context& ctx) {
    Form form(ctx.rt, {13, 43, 8, 32}, 0x4F, help::REPORT_MENU);
    declare_popup_frame(form, 7, 31);
    form.area({wrow(form, 3), wcol(form, 3), 3, 27}, 0x71)
        .text(wrow(form, 1), wcol(form, 4), "Your report options are:")
        .text(wrow(form, 3), wcol(form, 11), "- Display on screen")
        .text(wrow(form, 5), wcol(form, 11), "- Print the report");
    form.placeholder(wrow(form, 5), wcol(form, 29));
    form.menu(ctx.REPORT_MODE,
              {{wrow(form, 3), wcol(form, 4), "SCREEN"}, {wrow(form, 5), wcol(form, 4), "PRINT"}}, 0x1F, 26);
    form.placeholder(wrow(form, 5), wcol(form, 9));
    run_choice_popup(ctx, form, [&] {
        if (ctx.REPORT_MODE == "PRINT")
            CS2_RPT(ctx);
        else if (ctx.WORKSHEET.CAM_FOUND != 0)
            CS2_DSP1(ctx);
        else
            CS2_DSP2(ctx);
    });
}

}  // namespace rs
