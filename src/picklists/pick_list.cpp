// The family's frame: box, titles, shadow and arrow line of a pick list's window.
#include "picklists/pick_list.h"

namespace rs {

void declare_pick_frame(Form& form, const PickFrame& frame) {
    const Rect& b = frame.box;
    // The inside of the box is blank in the list colour; outside it the window keeps
    // what was on the screen.
    for (int r = b.row + 1; r < b.row + b.height - 1; ++r)
        form.text(r, b.col + 1, std::string(static_cast<std::size_t>(b.width - 2), ' '), kPickRowsAttr);
    form.box(b, false, kPickBoxAttr);
    for (const PickTitle& t : frame.titles) form.text(t.row, t.col, t.text, kPickBoxAttr);

    // Shadow: half and full blocks down the right side, upper half blocks below.
    const int right = b.col + b.width;
    const int below = b.row + b.height;
    form.text(b.row, right, "\xDC", kPickShadowAttr);
    form.line(b.row + 1, right, 0xDB, 0, 0, 0, b.height - 1, kPickShadowAttr);
    form.text(below, b.col + 2, std::string(static_cast<std::size_t>(right - b.col - 1), '\xDF'), kPickShadowAttr);

    if (frame.arrow_row == 0) return;
    const int lines = frame.join_col - frame.arrow_col - 1;
    if (frame.arrow_row < b.row) {
        // Above the box: along the row, down at the corner, into the top line.
        form.line(frame.arrow_row, frame.arrow_col, 0x1B, 0xC4, lines, 0xBF, 1, kPickBoxAttr);
        if (b.row - frame.arrow_row > 1)
            form.line(frame.arrow_row + 1, frame.join_col, 0xB3, 0, 0, 0, b.row - frame.arrow_row - 1, kPickBoxAttr);
        form.text(b.row, frame.join_col, "\xC1", kPickBoxAttr);
    } else {
        // Beside the box: along the row into its left side.
        form.line(frame.arrow_row, frame.arrow_col, 0x1B, 0xC4, lines, 0xB4, 1, kPickBoxAttr);
    }
}

}  // namespace rs
