// SCROLL_SCR and the list loop of the memory lists.
#include "selection/scroll_scr.h"

#include <algorithm>

#include "data/context.h"
#include "runtime/form.h"
#include "runtime/type_to_find.h"

namespace rs {

// The key moves top freely; the clamps after the switch bring it back into range. Until the
// switch, last_redraw also serves as the number of filled rows, which the key cases compare with.
void SCROLL_SCR(Context& ctx, Form& form, ListState& st) {
    const std::int32_t old_top = st.top;
    // The bar field covers the window: its row is the window's first row.
    const int first_row = form.field_row(st.bar_field);
    const int col = form.field_col(st.bar_field);
    Screen& scr = ctx.rt.screen;
    const Rect window{first_row, col, st.window_rows, st.width};

    st.first_redraw = 1;
    st.last_redraw = st.window_rows;
    // A short list fills part of the window: 4 entries in 10 rows set last_redraw to 4 and blank
    // the 6 rows below.
    if (st.window_rows > st.entries) {
        st.last_redraw = static_cast<std::uint8_t>(std::max<std::int32_t>(st.entries, 0));
        scr.blank({first_row + st.last_redraw, col, st.window_rows - st.last_redraw, st.width},
                  scr.at(first_row, col).attr);
        if (st.entries > 0 && st.bar_row > st.entries) st.bar_row = static_cast<std::uint8_t>(st.entries);
    }

    switch (ctx.rt.last_key()) {
        case key::Down:
            // With 30 entries in 10 rows, top 20 still moves to 21, the last page, and 21 stays.
            // The scroll leaves just the bottom row to draw.
            if (st.top <= st.entries - st.last_redraw) {
                ++st.top;
                scr.scroll(window, 1);
                st.first_redraw = st.window_rows;
            }
            break;
        case key::PgDn:
            // On the last page the bar drops to the last row; otherwise it keeps its row. An
            // overshoot is cut back below: top 15 of 30 becomes 25, then 21.
            if (st.top == st.entries - st.last_redraw + 1) st.bar_row = st.last_redraw;
            st.top += st.window_rows;
            break;
        case key::CtrlPgDn:
            st.top = st.entries - st.last_redraw + 1;
            st.bar_row = st.last_redraw;
            break;
        case key::Up:
            if (st.top > 1) {
                --st.top;
                scr.scroll(window, -1);
                st.last_redraw = 1;
            }
            break;
        case key::PgUp:
            if (st.top == 1) st.bar_row = 1;
            st.top -= st.window_rows;
            break;
        case key::CtrlPgUp:
            st.top = 1;
            st.bar_row = 1;
            break;
        default:
            // Puts the target near the middle: entry 17 in 10 rows gives top 12 and bar row 6.
            if (st.target != 0 && st.target != st.top + st.bar_row - 1) st.top = st.target - st.window_rows / 2;
            break;
    }

    // The lower bound must come second, since a short list pushes the upper one below 1: 4 entries
    // in 10 rows give -5, then 1.
    if (st.top > st.entries - st.window_rows + 1) st.top = st.entries - st.window_rows + 1;
    if (st.top < 1) st.top = 1;
    if (st.target != 0) st.bar_row = static_cast<std::uint8_t>(std::clamp<std::int32_t>(st.target - st.top + 1, 1, st.window_rows));
    if (st.top == old_top) st.last_redraw = 0;
    st.target = 0;
}

// Each pass draws the range left in st by the pass before, so a key branch that skips SCROLL_SCR
// sets last_redraw to 0, or the old rows would be drawn again.
std::int32_t run_memory_list(Context& ctx, Form& form, ListState& st,
                             const std::function<void(int row, std::int32_t entry)>& draw_row,
                             const std::function<std::string(std::int32_t entry)>& entry_text) {
    TypeToFind finder;
    form.reset_alerts();
    form.alert(key::Accept);
    form.alert(key::Reject);
    for (;;) {
        for (int r = st.first_redraw; r >= 1 && r <= st.last_redraw; ++r) draw_row(r, st.top + r - 1);
        if (st.entries == 0) return 0;
        form.set_list_count(st.bar_field, st.entries);
        form.set_list_row(st.bar_field, st.bar_row);
        form.select(st.bar_field);
        const int field = form.accept();
        const int k = form.last_key();
        // Read before the exits because the entry returned counts from it: top 21 with bar row 3
        // gives entry 23.
        if (field == st.bar_field) st.bar_row = static_cast<std::uint8_t>(form.list_row(st.bar_field));
        if (k == key::Esc || k == key::Reject) return 0;
        if (field != st.bar_field) continue;  // not reached: the bar is selected each pass
        if (k == key::Enter || k == key::Accept) return st.top + st.bar_row - 1;
        if (k == key::Ins || k == key::Del) {
            ctx.rt.bell();
            st.last_redraw = 0;
            continue;
        }
        if (key::is_char(k) || k == key::Backspace) {
            st.last_redraw = 0;
            const std::optional<std::string> wanted = finder.wanted(k, ctx.rt.time_of_day());
            if (!wanted) continue;
            std::int32_t found = 0;
            for (std::int32_t e = 1; e <= st.entries && found == 0; ++e)
                if (TypeToFind::matches(entry_text(e), *wanted)) found = e;
            if (found == 0) {
                ctx.rt.bell();
                continue;
            }
            finder.found(*wanted);
            if (found >= st.top && found < st.top + st.window_rows) {
                st.bar_row = static_cast<std::uint8_t>(found - st.top + 1);  // on show: only the bar moves
                continue;
            }
            // The last key is a character or Backspace here, so SCROLL_SCR reaches its default
            // case, which reads target.
            st.target = found;  // brought into view by the scroll step
        }
        SCROLL_SCR(ctx, form, st);
    }
}

}  // namespace rs
