// The application shell: start-up, the main menu, the date line and the clock.
#pragma once

namespace rs {

struct Context;

void VANTO2(Context& ctx);    // the main procedure: screen, help file, files, OVERTURE
void OVERTURE(Context& ctx);  // loads the tables and runs the main menu until Esc
void MENU1(Context& ctx);     // the main menu
void TODAYIS(Context& ctx);   // builds TODAY_LINE

}  // namespace rs
