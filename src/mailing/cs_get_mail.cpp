// CS_GET_MAIL: "Are you on our mailing list?" at the end of a selection, when the
// configuration asks for it. The item chosen goes into YES_NO; "NO - Let me add my
// name" opens the name and address form (GET_NAME), "YES - I'm already listed" returns
// at once. Esc or the reject key leave without a choice.
#include "data/context.h"
#include "mailing/mailing.h"
#include "output/popup_frame.h"
#include "picklists/choice_popup.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"

namespace rs {

void CS_GET_MAIL(Context& ctx) {
    Form form(ctx.rt, {10, 30, 8, 35}, 0x4F, help::MAILING);
    declare_popup_frame(form, 7, 34);
    form.area({wrow(form, 3), wcol(form, 4), 3, 27}, 0x71)
        .text(wrow(form, 1), wcol(form, 4), "Are you on our mailing list?")
        .text(wrow(form, 3), wcol(form, 9), "- Let me add my name")
        .text(wrow(form, 5), wcol(form, 9), "- I'm already listed");
    form.placeholder(wrow(form, 5), wcol(form, 29));
    form.menu(ctx.YES_NO, {{wrow(form, 3), wcol(form, 5), "NO"}, {wrow(form, 5), wcol(form, 5), "YES"}}, 0x1F, 25);
    form.placeholder(wrow(form, 5), wcol(form, 8));
    run_choice_popup(ctx, form, [&] {
        if (ctx.YES_NO == "NO") GET_NAME(ctx);
    });
}

}  // namespace rs
