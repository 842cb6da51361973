// The loop shared by the worksheet's two small pop-ups (CS_ASK_TRANS, CS_ASK_OK): a
// placeholder, one menu, a placeholder. Choosing an item sets ACTION to 0; Esc on the
// menu or the reject key leaves ACTION and the menu's variable as they were.
#pragma once

#include "data/context.h"
#include "runtime/form.h"
#include "runtime/keys.h"

namespace rs {

inline void run_choice_popup(Context& ctx, Form& form) {
    form.open();
    ctx.rt.screen.cursor_off();
    for (;;) {
        form.reset_alerts();
        form.alert(key::Reject);
        form.alert(key::Accept);
        const int field = form.accept();
        const int k = form.last_key();
        if (k == key::Reject) return;
        if (k == key::Accept) {
            form.take_all();
            form.complete_all();
            continue;
        }
        if (field == 1 && k == key::Esc) return;
        if (field == 3) {
            ctx.ACTION = 0;
            return;
        }
    }
}

}  // namespace rs
