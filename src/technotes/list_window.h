// The window shared by the topic list and the notes list: a light grey panel over the
// window's first rows and columns, a black drop shadow of full blocks two columns
// wide down its right side (from its second row) and along its last row (from its
// third column). The window's corners outside the panel and the shadow keep what was
// beneath.
#pragma once

#include <string>

#include "runtime/form.h"

namespace rs {

// `panel_rows` x `panel_cols` from the window's top-left corner, blanked in `attr`;
// the shadow fills the rest of the window's last two columns and its last row.
inline void declare_list_window(Form& form, int panel_rows, int panel_cols, std::uint8_t attr) {
    const Rect& w = form.window();
    form.transparent();
    for (int r = 0; r < panel_rows; ++r) form.text(w.row + r, w.col, std::string(panel_cols, ' '), attr);
    const int shadow_cols = w.width - panel_cols;
    for (int r = 1; r < w.height - 1; ++r)
        form.text(w.row + r, w.col + panel_cols, std::string(shadow_cols, '\xDB'), 0x70);
    form.text(w.row + w.height - 1, w.col + 2, std::string(w.width - 2, '\xDB'), 0x70);
}

}  // namespace rs
