// GET_TIR_CODE: the tyre type menu the tyre lists open first. The chosen letter goes
// into TIR:TIRE_TYPE with ACTION 0; Esc or the reject key leave both as they were.
#include "picklists/choice_popup.h"
#include "picklists/pick_list.h"
#include "picklists/picklists.h"
#include "runtime/help_topics.h"

namespace rs {

void GET_TIR_CODE(Context& ctx) {
    Form form(ctx.rt, {13, 45, 12, 32}, 0x1C, help::TIRE_TYPES);
    form.transparent();
    declare_pick_frame(form, {{13, 45, 11, 31}, {{13, 54, "Tire Types"}}});
    form.text(15, 60, "Examples:")
        .text(16, 51, "nglish  (E78 x 15)")
        .text(17, 51, "etric   (P185/80R13)")
        .text(18, 51, "acing\\Other");
    form.placeholder(16, 50);
    form.menu(ctx.TIR.TIRE_TYPE, {{16, 50, "E"}, {17, 50, "M"}, {18, 50, "R"}}, kPickBarAttr, 21);
    form.placeholder(18, 71);
    run_choice_popup(ctx, form);
}

}  // namespace rs
