// The running clock: the idle procedure that keeps the time of day at row 2, column 3
// while a screen waits for keys, and the switch that stops it.
#pragma once

namespace rs {

class Runtime;

// The idle procedure: writes the time at row 2, column 3 of the screen it was installed
// on (a window opened over that screen, such as the help window, is not written over).
void SHOWTIME(Runtime& rt);
// Stops the clock and blanks its seven cells.
void IDLE_OFF(Runtime& rt);

}  // namespace rs
