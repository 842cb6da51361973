// The adapter between the screen model and whatever shows it. The terminal backend
// draws it with ncurses; the key-script driver and the tests show nothing.
#pragma once

#include "runtime/screen.h"

namespace rs {

class Display {
public:
    virtual ~Display() = default;
    // Shows the screen as it now stands (cells, cursor); called before every wait.
    virtual void show(const Screen& screen) = 0;
    // Rings the terminal bell (the screen already counted it).
    virtual void ring() {}
};

class NullDisplay : public Display {
public:
    void show(const Screen&) override {}
};

}  // namespace rs
