// CS_MEM_DSP4: the displacement answer. A typed DISPLACEMENT from the smallest of the
// model's displacements up to 10 % above the largest stands; otherwise the model's
// displacements (DISP_LIST up to its first 0, in that order) are offered and the one
// picked becomes DISPLACEMENT. Leaving the list without a choice keeps DISPLACEMENT.
// While the list is open a line says why a typed displacement was refused.
#include <algorithm>
#include <optional>
#include <string>

#include "data/context.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "runtime/shown_line.h"
#include "storage/mem_table.h"
#include "runtime/picture.h"
#include "data/disp_range.h"
#include "selection/scroll_scr.h"
#include "selection/selection.h"

namespace rs {

Picture displacement_list_picture() { return Picture::number("zzz9"); }

void CS_MEM_DSP4(Context& ctx) {
    WorksheetGroup& w = ctx.WORKSHEET;
    MemTable<std::int16_t> table;
    for (std::int16_t d : w.DISP_LIST) {
        if (d == 0) break;
        table.add(d);
    }
    if (table.count() == 0) return;  // no displacements: nothing to check or offer

    const DispRange plausible = disp_range(w.DISP_LIST);
    if (w.DISPLACEMENT > 0 && plausible.low <= w.DISPLACEMENT && w.DISPLACEMENT <= plausible.high) {
        table.free();
        return;
    }

    // A typed displacement refused says why while the list is open (0 asks for the list).
    std::optional<ShownLine> why;
    if (w.DISPLACEMENT != 0)
        why.emplace(ctx.rt.screen,
                    std::to_string(w.DISPLACEMENT) + " is outside " + std::to_string(plausible.low) + " to " +
                        std::to_string(plausible.high) + " for this engine: choose from the list",
                    Rect{12, 32, 13, 35});

    Form form(ctx.rt, {12, 32, 13, 34}, 0x4F, help::DISPLACEMENTS);
    form.transparent();
    form.line(12, 32, 0x1B, 0xC4, 22, 0xBF, 1, 0x4F);
    form.text(13, 55, "\xB3", 0x4F);
    form.area({14, 49, 10, 15}, 0x4F);
    for (int r = 15; r <= 22; ++r) form.text(r, 49, std::string(15, ' '));
    form.area({15, 53, 8, 6}, 0x71);
    form.box({14, 48, 10, 17}, false, 0x4F);
    form.text(14, 50, "Displacements", 0x4F);
    form.line(15, 65, 0xDB, 0, 0, 0, 9, 0x70);
    form.text(24, 50, std::string(16, '\xDF'), 0x70);
    form.placeholder(15, 53);
    form.placeholder(15, 53);
    form.list(15, 53, 7, 6, 0x1F);
    form.open();
    ctx.rt.screen.cursor_off();

    ListState st;
    st.entries = static_cast<std::int32_t>(table.count());
    st.window_rows = 7;
    st.width = 6;
    st.last_redraw = static_cast<std::uint8_t>(std::min<std::int32_t>(7, st.entries));
    const Picture digits = displacement_list_picture();
    auto shown = [&](std::int32_t entry) {
        std::string t(4, ' ');
        if (table.get(static_cast<std::size_t>(entry))) t = digits.format(table.entry());
        return t;
    };
    const std::int32_t chosen = run_memory_list(
        ctx, form, st, [&](int row, std::int32_t entry) { ctx.rt.screen.put_text(14 + row, 54, shown(entry)); },
        shown);
    if (chosen > 0 && table.get(static_cast<std::size_t>(chosen))) w.DISPLACEMENT = table.entry();
    form.close();
    table.free();
}

}  // namespace rs
