// CS_REPEAT: "Would you like to try again?" at the end of a selection. The item chosen
// ("YES" or "NO") goes into YES_NO; the worksheet acts on it. Esc or the reject key
// leave YES_NO as the previous question left it.
#include "data/context.h"
#include "output/output.h"
#include "output/popup_frame.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "picklists/choice_popup.h"

namespace rs {

void CS_REPEAT(Context& ctx) {
    Form form(ctx.rt, {10, 31, 8, 32}, 0x4F, help::REPEAT);
    declare_popup_frame(form, 7, 31);
    form.area({wrow(form, 3), wcol(form, 3), 3, 26}, 0x71)
        .text(wrow(form, 1), wcol(form, 3), "Would you like to try again?")
        .text(wrow(form, 3), wcol(form, 9), "- Let me try again.")
        .text(wrow(form, 5), wcol(form, 9), "- I'm finished.");
    form.placeholder(wrow(form, 5), wcol(form, 24));
    form.menu(ctx.YES_NO, {{wrow(form, 3), wcol(form, 5), "YES"}, {wrow(form, 5), wcol(form, 5), "NO"}}, 0x1F, 23);
    form.placeholder(wrow(form, 5), wcol(form, 7));
    run_choice_popup(ctx, form);
}

}  // namespace rs
