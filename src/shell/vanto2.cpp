// VANTO2, the main procedure: a blank screen, the help file, the data files opened
// behind the notice screen, then OVERTURE until the user leaves the main menu.
#include "data/context.h"
#include "data/g_openfiles.h"
#include "shell/shell.h"

namespace rs {

void VANTO2(Context& ctx) {
    Screen& screen = ctx.rt.screen;
    screen.set_colour(7, 0);
    screen.blank_all();
    ctx.rt.set_help_file(ctx.help_file);
    screen.set_colour(0x07);
    G_OPENFILES(ctx);
    OVERTURE(ctx);
}

}  // namespace rs
