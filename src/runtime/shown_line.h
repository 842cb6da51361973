// ShownLine: one line of text over the screen for as long as it lives, such as the
// reason a list opens in place of a refused answer. It goes where free_row finds room
// (blanks first, then frame glyphs), outside the window about to open over the screen;
// the cells beneath come back when it ends. It keeps them as a window of its own, so a
// form opened and closed while it lives closes back onto it.
#pragma once

#include <string>

#include "runtime/screen.h"

namespace rs {

class ShownLine {
public:
    ShownLine(Screen& screen, const std::string& text, const Rect& avoid, std::uint8_t attr = 0x4E);
    ~ShownLine();
    ShownLine(const ShownLine&) = delete;
    ShownLine& operator=(const ShownLine&) = delete;

private:
    Screen& screen_;
};

}  // namespace rs
