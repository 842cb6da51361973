// The input loop shared by the two recommendation screens (CS2_DSP1, CS2_DSP2): an
// entry point, the pause prompt "Press Enter to Continue" and an end point. F8 prints
// the full report and comes back to the prompt; Enter or the accept key leave with
// ACTION = 0; Esc (backing up to the entry point) or the reject key leave with ACTION
// unchanged. `redraw` runs before every wait.
#pragma once

#include <functional>

#include "data/context.h"
#include "output/output.h"
#include "runtime/form.h"
#include "runtime/keys.h"

namespace rs {

inline void run_recommendation_screen(Context& ctx, Form& form, const std::function<void()>& redraw) {
    form.open();
    ctx.rt.screen.cursor_off();
    for (;;) {
        redraw();
        form.reset_alerts();
        form.alert(key::Accept);
        form.alert(key::Reject);
        form.alert(key::F8);
        const int field = form.accept();
        const int k = form.last_key();
        if (k == key::F8) {
            const std::int16_t saved = ctx.ACTION;
            CS2_RPT(ctx);
            ctx.ACTION = saved;
            form.select(field);
            continue;
        }
        if (k == key::Reject) return;
        if (k == key::Accept) {
            form.take_all();
            form.select_current();
            form.complete_all();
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
