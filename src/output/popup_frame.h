// The frame shared by the recommendation output windows (report menu, recommendation
// screens, repeat prompt): a single-line box in bright white on red over the window's
// first rows and columns, and a black drop shadow in the window's last column (from
// its second row) and along its last row (from its third column). Cells of the window
// outside the frame and the shadow keep what was beneath.
#pragma once

#include <string>
#include <string_view>

#include "runtime/form.h"

namespace rs {

// The box: `frame_rows` x `frame_cols` from the window's top-left corner, blanked.
inline void declare_popup_box(Form& form, int frame_rows, int frame_cols) {
    const Rect& w = form.window();
    form.transparent();
    for (int r = 0; r < frame_rows; ++r) form.text(w.row + r, w.col, std::string(frame_cols, ' '), 0x4F);
    form.box({w.row, w.col, frame_rows, frame_cols}, false, 0x4F);
}

// The shadow of a box of `frame_rows` rows (declared after whatever it must cover).
inline void declare_popup_shadow(Form& form, int frame_rows) {
    const Rect& w = form.window();
    form.line(w.row + 1, w.col + w.width - 1, 0xDB, 0, 0, 0, frame_rows - 1, 0x70);
    form.text(w.row + w.height - 1, w.col + 2, std::string(w.width - 2, '\xDF'), 0x70);
}

inline void declare_popup_frame(Form& form, int frame_rows, int frame_cols) {
    declare_popup_box(form, frame_rows, frame_cols);
    declare_popup_shadow(form, frame_rows);
}

// `text` without its outer blanks, centred in `width` columns (the odd blank goes to
// the right).
inline std::string centred(std::string_view text, int width) {
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::string(static_cast<std::size_t>(width), ' ');
    std::size_t e = text.find_last_not_of(' ');
    std::string t(text.substr(b, e - b + 1));
    if (static_cast<int>(t.size()) >= width) return t.substr(0, static_cast<std::size_t>(width));
    std::size_t left = (static_cast<std::size_t>(width) - t.size()) / 2;
    std::string out(left, ' ');
    out += t;
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

// A window-relative position (row, column counted from 1 inside the window).
inline int wrow(const Form& f, int r) { return f.window().row + r - 1; }
inline int wcol(const Form& f, int c) { return f.window().col + c - 1; }

}  // namespace rs
