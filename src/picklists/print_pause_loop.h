// The input loop of the screens that show a result and wait at a pause prompt (the two
// recommendation screens CS2_DSP1 and CS2_DSP2, the note form STEC_FORM): an entry
// point, the pause prompt and an end point. F8 runs `print` and comes back to the
// prompt; Enter or the accept key leave with ACTION = 0; Esc (backing up to the entry
// point) or the reject key leave with ACTION unchanged; any other key at the prompt
// beeps. `redraw` runs before every wait. A screen that has a `card` (the
// recommendation of a catalogue cam) shows it with F5 and comes back to the prompt.
#pragma once

#include <functional>

#include "data/context.h"
#include "runtime/form.h"
#include "runtime/keys.h"

namespace rs {

inline void run_print_pause_screen(Context& ctx, Form& form, const std::function<void()>& redraw,
                                   const std::function<void(Context&)>& print,
                                   const std::function<void(Context&)>& card = {}) {
    form.open();
    ctx.rt.screen.cursor_off();
    for (;;) {
        redraw();
        const int field = card ? form.accept_screen({key::F8, key::F5}) : form.accept_screen({key::F8});
        if (field == 0) return;  // the reject key
        const int k = form.last_key();
        if (k == key::F5 && card) {
            card(ctx);
            form.select(field);
            continue;
        }
        if (k == key::F8) {
            const std::int16_t saved = ctx.ACTION;
            print(ctx);
            ctx.ACTION = saved;
            form.select(field);
            continue;
        }
        switch (field) {
            case 1:
                if (k == key::Esc) return;
                break;
            case 2:
                if (k != key::Enter && k != key::None) {
                    ctx.rt.bell();
                    form.select(2);
                }
                break;
            case 3:
                ctx.ACTION = 0;
                return;
        }
    }
}

}  // namespace rs
