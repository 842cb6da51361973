// CS_ASK_OK: the pop-up "Are your choices correct?" at the end of the worksheet. The
// item chosen ("YES" or "NO") goes into YES_NO; Esc leaves YES_NO as it was.
#include "data/context.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "selection/selection.h"
#include "picklists/choice_popup.h"

namespace rs {

void CS_ASK_OK(Context& ctx) {
    Form form(ctx.rt, {13, 43, 8, 32}, 0x1C, help::CONFIRM);
    form.transparent()
        .area({13, 45, 1, 27}, 0x4F)
        .area({14, 44, 5, 30}, 0x4F)
        .area({15, 45, 3, 26}, 0x71)  // the item area
        .area({13, 74, 7, 1}, 0x70)   // shadow strips
        .area({20, 43, 1, 32}, 0x70);
    // Inside the box the answers beneath are blanked (the areas above only colour them).
    for (int r = 14; r <= 18; ++r) form.text(r, 44, std::string(29, ' '));
    form
        .text(13, 43, "\xDA\xC4\xC4", 0x4F)
        .text(13, 71, "\xC4\xC4\xBF", 0x4F)
        .line(14, 43, 0xB3, 0, 29, 0xB3, 5, 0x4F)
        .line(19, 43, 0xC0, 0xC4, 29, 0xD9, 1, 0x4F)
        .line(14, 74, 0xDB, 0, 0, 0, 6, 0x70)
        .text(20, 45, std::string(30, '\xDF'), 0x70)
        .text(13, 46, "Are your choices correct?")
        .text(15, 51, "- Choices are ok.")
        .text(17, 51, "- I want to change.");
    form.placeholder(17, 70);
    form.menu(ctx.YES_NO, {{15, 47, "YES"}, {17, 47, "NO"}}, 0x1F, 23);
    form.placeholder(17, 49);
    run_choice_popup(ctx, form);
}

}  // namespace rs
