// The run-time services every procedure uses: the screen, the keyboard, the display,
// the clock, the idle procedure, the help file and the stop operation. One Runtime
// lives in the program context; tests build one over a ListKeyboard and a FixedClock.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "runtime/display.h"
#include "runtime/keyboard.h"
#include "runtime/keys.h"
#include "runtime/screen.h"

namespace rs {

// Thrown by the stop operation; the program ends with status 1 and the message.
struct StopProgram : std::runtime_error {
    explicit StopProgram(const std::string& message) : std::runtime_error(message) {}
};

class Runtime {
public:
    Runtime(Keyboard& keyboard, Display& display, const Clock& clock)
        : keyboard_(&keyboard), display_(&display), clock_(&clock) {}

    Screen screen;

    // The key code of the last key taken by any wait (0 before the first key).
    int last_key() const { return last_key_; }
    void set_last_key(int code) { last_key_ = code; }

    // Shows the screen, then waits for a key (running the idle procedure while it
    // waits) and makes it the last key. F1 is not handled here: see Form. Keys the
    // program has no use for are passed over. Ctrl+C asks whether to end RevScout (the
    // answers given are lost): yes ends it (EndRequested, status 130), no goes on
    // waiting as if the key had not been pressed; on the screen named with
    // set_interrupt_as_esc it is Esc instead.
    int wait_key();
    // Makes `code` the key the next wait takes, before any from the keyboard: a pop-up
    // answered by a typed character hands the character on to the field beneath it.
    void put_back(int code) { put_back_ = code; }
    // The wait of a window that any key closes (help, a message): every key ends it,
    // Ctrl+C and the keys the program has no use for too, and none is acted on.
    int wait_any_key();
    // Ctrl+C while exactly `depth` windows are open (the main menu, where ending loses
    // nothing) is Esc; -1: nowhere.
    void set_interrupt_as_esc(int depth) { interrupt_as_esc_ = depth; }
    // The question Ctrl+C asks, in a box over the middle of the screen (restored
    // afterwards): true when the user chose to end RevScout.
    bool ask_to_end();
    // Shows the screen as it stands now.
    void refresh() { display_->show(screen); }
    void bell() {
        screen.bell();
        display_->ring();
    }

    // The idle procedure, run while input waits; empty function = none.
    // The windows open when it is installed are the idle procedure's own screen: what
    // it shows must not draw over windows opened later (see idle_depth).
    void set_idle(std::function<void()> idle) {
        idle_ = std::move(idle);
        idle_depth_ = screen.open_windows();
    }
    int idle_depth() const { return idle_depth_; }
    void idle_off() { idle_ = nullptr; }
    bool has_idle() const { return static_cast<bool>(idle_); }
    void run_idle();

    const Clock& clock() const { return *clock_; }
    std::int32_t today() const { return clock_->today(); }
    std::int32_t time_of_day() const { return clock_->time_of_day(); }

    // The help file: topics of plain text, read when named. A missing file leaves
    // help showing "No help is available".
    void set_help_file(const std::string& path);
    const std::string& help_file() const { return help_file_; }
    // The text of a topic (lines separated by '\n', code page 437), empty if none.
    std::string help_text(const std::string& topic) const;
    // Shows a topic in a window over the screen until a key is pressed; `lead` lines
    // come first (then a blank line) when given. The screen, cursor included, is as it
    // was afterwards, and the last key too.
    void show_help(const std::string& topic, const std::vector<std::string>& lead = {});

    // One line that says something went as asked ("Printed: PRINT/..."), shown from the
    // next wait for a key until that key, where it covers nothing but blanks and frame
    // lines; the cells beneath are put back with the key (note_until_key.cpp).
    void note_until_key(std::string text) { note_ = std::move(text); }

    // The stop operation: shows the message in a box on the screen (in a terminal it
    // waits for a key first) and ends the program by throwing StopProgram.
    [[noreturn]] void stop(const std::string& message);
    // Tells the user something that does not stop the program: the message in a box in
    // the middle of the screen until a key is pressed; the screen is then as it was.
    void notify(const std::string& message);
    void set_wait_on_stop(bool wait) { wait_on_stop_ = wait; }

    Keyboard& keyboard() { return *keyboard_; }
    Display& display() { return *display_; }

private:
    Keyboard* keyboard_;
    Display* display_;
    const Clock* clock_;
    std::function<void()> idle_;
    int last_key_ = 0;
    int put_back_ = 0;  // a key handed on to the next wait (0: none)
    int idle_depth_ = 0;
    int interrupt_as_esc_ = -1;
    std::string help_file_;
    // Read when help is first asked for: most runs never press F1.
    mutable std::map<std::string, std::string> help_topics_;
    mutable bool help_read_ = true;
    bool wait_on_stop_ = false;
    // The line noted for the next wait, and while it is shown where it is and the cells
    // it covers.
    std::string note_;
    Rect note_at_{};
    std::vector<Cell> note_under_;
    void show_note();
    void take_note_away();
};

}  // namespace rs
