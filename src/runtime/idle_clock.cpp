/*
 * Draws the time on a waiting screen; stopping comes before blanking, so the clock cannot redraw
 * itself.
 */
#include "runtime/idle_clock.h"

#include "runtime/picture.h"
#include "runtime/runtime.h"

namespace rs {

void SHOWTIME(Runtime& rt) {
    rt.screen.put_text_beneath(2, 3, Picture::time().format(rt.time_of_day()), rt.idle_depth());
}

void IDLE_OFF(Runtime& rt) {
    rt.idle_off();
    rt.screen.put_text(2, 3, "       ");
}

}  // namespace rs
