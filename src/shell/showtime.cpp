// The clock of the main menu: SHOWTIME runs as the idle procedure and writes the time
// at row 2, column 3 of the screen it was installed on (a window opened over that
// screen, such as the help window, is not written over); IDLE_OFF stops it and blanks
// its seven cells.
#include "data/context.h"
#include "runtime/picture.h"
#include "shell/shell.h"

namespace rs {

void SHOWTIME(Context& ctx) {
    ctx.rt.screen.put_text_beneath(2, 3, Picture::time().format(ctx.rt.time_of_day()), ctx.rt.idle_depth());
}

void IDLE_OFF(Context& ctx) {
    ctx.rt.idle_off();
    ctx.rt.screen.put_text(2, 3, "       ");
}

}  // namespace rs
