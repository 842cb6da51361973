// Runtime::ask_to_end: the question Ctrl+C asks before RevScout ends, so that answers
// are never lost without a word.
#include <string>

#include "runtime/runtime.h"

namespace rs {

bool Runtime::ask_to_end() {
    static const char* const kLines[] = {
        "End RevScout now?",
        "The answers given so far are lost.",
        "",
        "Y: end RevScout      N or Esc: go on",
    };
    constexpr int kWidth = 44, kHeight = 6;
    const Rect r{10, (kCols - kWidth) / 2 + 1, kHeight, kWidth};
    const int saved_key = last_key_;
    screen.save_window(r);  // with the cursor
    screen.blank(r, 0x4F);
    screen.box(r, false, 0x4F);
    for (int i = 0; i < kHeight - 2; ++i) {
        const std::string line = kLines[i];
        screen.put_text(r.row + 1 + i, r.col + (kWidth - static_cast<int>(line.size())) / 2, line,
                        i == 0 ? 0x4E : 0x4F);
    }
    screen.cursor_off();
    bell();
    bool end = false;
    for (;;) {
        refresh();
        const int k = keyboard_->next_key([this] { run_idle(); });
        if (k == 'y' || k == 'Y' || k == key::Interrupt) {
            end = true;
            break;
        }
        if (k == 'n' || k == 'N' || k == key::Esc) break;
        if (k != key::Unused) bell();
    }
    screen.restore_window();
    last_key_ = saved_key;  // the answer to the question is no answer to the screen
    refresh();
    return end;
}

}  // namespace rs
