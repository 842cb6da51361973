// The lists shown from memory tables (the parameter list, the displacement list): the
// list state they hand to SCROLL_SCR, SCROLL_SCR itself, and the list loop they share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rs {

struct Context;
class Form;

// The list state of a memory list, in its fixed order.
struct ListState {
    std::uint8_t bar_field = 3;     // number of the list's highlight-bar field
    std::int32_t top = 1;           // entry shown in the first window row
    std::int32_t target = 0;        // entry to bring into view; 0 = none
    std::uint8_t bar_row = 1;       // window row of the bar, from 1
    std::uint8_t first_redraw = 1;  // first window row to draw again
    std::uint8_t last_redraw = 0;   // last window row to draw again; 0 = nothing
    std::uint8_t window_rows = 0;   // rows of the window
    std::uint8_t width = 0;         // width of the bar
    std::int32_t entries = 0;       // entries in the memory table
};

// Moves the visible window of a memory list for the last key (Up and Down reported at
// the window's edge, PgUp, PgDn, Ctrl+PgUp, Ctrl+PgDn), scrolling or blanking the
// window's rows on `form`; says in `st` which rows to draw again. Other keys bring
// `target` into view when one is set.
void SCROLL_SCR(Context& ctx, Form& form, ListState& st);

// The list loop of the memory lists, on the open `form` whose field st.bar_field is
// the bar over the window: draws the rows asked for (draw_row(window row, entry)),
// waits, scrolls, until Enter or the accept key (returns the entry under the bar) or
// Esc or the reject key (returns 0). An empty list returns 0 at once. Ins and Del
// sound the bell. Letters typed move the bar to the first entry whose shown text
// (entry_text(entry)) starts with them (see runtime/type_to_find.h); a key that finds
// nothing sounds the bell.
std::int32_t run_memory_list(Context& ctx, Form& form, ListState& st,
                             const std::function<void(int row, std::int32_t entry)>& draw_row,
                             const std::function<std::string(std::int32_t entry)>& entry_text);

}  // namespace rs
