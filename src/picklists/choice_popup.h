// The loop shared by the small choice pop-ups (the tyre type menu, CS_ASK_TRANS,
// CS_ASK_OK, CS_REPEAT, the report menu, the mailing-list question): a placeholder, one
// menu, a placeholder. Choosing an item sets ACTION to 0, or, with `on_choice`, runs it
// and leaves ACTION to it; Esc on the menu or the reject key leaves ACTION and the
// menu's variable as they were.
#pragma once

#include <functional>

#include "data/context.h"
#include "runtime/form.h"
#include "runtime/keys.h"

namespace rs {

inline void run_choice_popup(Context& ctx, Form& form, const std::function<void()>& on_choice = {}) {
    form.open();
    ctx.rt.screen.cursor_off();
    for (;;) {
        const int field = form.accept_screen();
        if (field == 0) return;
        if (field == 1 && form.last_key() == key::Esc) return;
        if (field == 2 && on_choice) {
            on_choice();
            return;
        }
        if (field == 3) {
            ctx.ACTION = 0;
            return;
        }
    }
}

}  // namespace rs
