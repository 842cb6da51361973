// The real terminal: shows the 25 x 80 screen with ncurses and reads keys from it.
// While one exists the terminal is in full-screen mode; it is put back on every way
// out (destruction, exit, SIGINT/TERM/HUP and crash signals). SIGINT, SIGTERM and
// SIGHUP end the program at its next wait for a key (EndRequested, status 128 + the
// signal), so that it unwinds with nothing half written; a second one ends it at once.
#pragma once

#include <memory>
#include <stdexcept>

#include "runtime/display.h"
#include "runtime/keyboard.h"

namespace rs {

namespace term {
struct TerminalState;
}

// Thrown when the terminal cannot be set up; the message names TERM.
struct TerminalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class NcursesTerminal : public Display, public Keyboard {
public:
    // Takes over the terminal on stdin/stdout. Throws TerminalError when TERM names no
    // known terminal or another NcursesTerminal is alive.
    NcursesTerminal();
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    // Draws the screen and places the cursor. A terminal smaller than 80 x 25 shows a
    // notice instead until it is enlarged. Keeps a pointer to `screen` to redraw it
    // after the idle procedure and after a resize: it must outlive later next_key calls.
    void show(const Screen& screen) override;
    void ring() override;
    // Waits for a key, calling `idle` about once a second (and then showing the
    // screen again). A key the program has no use for comes back as key::Unused, Ctrl+C
    // as key::Interrupt. Throws EndRequested when a signal asked the program to end.
    int next_key(const std::function<void()>& idle) override;
    // Throws away the keys waiting in the terminal's input.
    void discard_typeahead() override;

    // Puts the terminal back (also done by the destructor); safe to call twice. After
    // it, show does nothing and next_key returns Esc.
    void restore();

private:
    std::unique_ptr<term::TerminalState> state_;
};

}  // namespace rs
