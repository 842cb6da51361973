// OVERTURE: loads the parameter table and the configuration, then runs the main menu
// for as long as the user does not leave it with Esc (the reject key shows it anew).
#include "data/context.h"
#include "data/procedures.h"
#include "runtime/form.h"
#include "selection/selection.h"
#include "shell/shell.h"

namespace rs {

void OVERTURE(Context& ctx) {
    Form form(ctx.rt, {2, 2, 3, 16}, 0x00);
    form.placeholder(2, 2);
    form.trigger(3, 3, ctx.STOP_FIELD_1);
    form.placeholder(3, 4);
    form.open();
    ctx.rt.screen.cursor_off();
    LOAD_PAR_TBL(ctx);
    LOAD_CFG(ctx);
    form.draw();
    for (;;) {
        const int field = form.accept_screen();
        if (field == 0) return;
        switch (field) {
            case 1:
                if (form.last_key() == key::Esc) return;
                break;
            case 2:
                while (ctx.rt.last_key() != key::Esc) MENU1(ctx);
                break;
            case 3:
                ctx.ACTION = 0;
                return;
        }
    }
}

}  // namespace rs
