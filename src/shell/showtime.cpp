// The clock of the main menu: SHOWTIME runs as the idle procedure and writes the time
// at row 2, column 3; IDLE_OFF stops it and blanks its seven cells.
#include "data/context.h"
#include "runtime/picture.h"
#include "shell/shell.h"

namespace rs {

void SHOWTIME(Context& ctx) {
    ctx.rt.screen.put_text(2, 3, Picture::time().format(ctx.rt.time_of_day()));
}

void IDLE_OFF(Context& ctx) {
    ctx.rt.idle_off();
    ctx.rt.screen.put_text(2, 3, "       ");
}

}  // namespace rs
