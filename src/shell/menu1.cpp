// MENU1, the main menu: the title box, the menu box with its three choices, the date
// line and the running clock. The highlight stays on the item last used.
#include "calculators/calculators.h"
#include "data/context.h"
#include "data/procedures.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "runtime/idle_clock.h"
#include "selection/selection.h"
#include "shell/shell.h"
#include "technotes/technotes.h"

namespace rs {

namespace {
void declare_main_menu(Form& f, Context& ctx, Str<32>& choice, std::int32_t& now) {
    // The shadows follow from the boxes. The title box covers rows 3 to 7 and columns 27 to 53, so
    // its shadow runs down column 54 and along row 8 from column 29, 26 cells. Moving a box means
    // moving its shadow too.
    f.area({4, 19, 1, 1}, 0x1E)
        .area({7, 16, 1, 9}, 0x1E)
        .area({3, 19, 1, 45}, 0x1F)
        .area({8, 24, 1, 34}, 0x1E)
        .area({2, 12, 1, 60}, 0x1E)
        .area({24, 3, 1, 10}, 0x1F)
        .area({2, 27, 2, 29}, 0x1B)
        .area({3, 27, 5, 27}, 0x4F)   // the title box
        .area({10, 28, 10, 25}, 0x70)  // the menu box
        .area({24, 4, 1, 6}, 0x1B)
        .line(1, 1, 0xC9, 0xCD, 78, 0xBB, 1, 0x19)
        .line(2, 1, 0xBA, 0, 78, 0xBA, 23, 0x19)
        .line(25, 1, 0xC8, 0xCD, 78, 0xBC, 1, 0x19)
        .text(3, 54, "\xDC", 0x10)  // title box shadow
        .line(4, 54, 0xDB, 0, 0, 0, 4, 0x10)
        .text(8, 29, std::string(26, '\xDF'), 0x10)
        .text(10, 53, "\xDC", 0x10)  // menu box shadow
        .line(11, 53, 0xDB, 0, 0, 0, 9, 0x10)
        .text(20, 30, std::string(24, '\xDF'), 0x10)
        .text(4, 33, "Halvern Lobeshop")
        .text(6, 33, "R e v S c o u t")
        .text(11, 36, "Main Menu")
        .text(24, 4, "Press")
        .text(24, 10, "ESC")
        .text(24, 14, "to Exit");
    // Same position as in SHOWTIME, which overwrites this first time while the menu waits.
    f.show(2, 3, Picture::time(), now);
    f.text(3, 3, " ");
    f.show(22, 20, Picture::string(41), ctx.TODAY_LINE, 0x17);
    // The two placeholders and the menu are fields 1, 2 and 3 in MENU1's switch, so their order
    // matters, as does the order of the menu items for choice().
    f.placeholder(22, 61);
    f.placeholder(22, 61);
    f.menu(choice,
           {{14, 31, "1. Cam Selection"}, {16, 31, "2. Tech Notes Q & A"}, {18, 31, "3. Utility Programs"}},
           0x4F, 19);
}
}  // namespace

void MENU1(Context& ctx) {
    Str<32> MENU_CHOICE;
    std::int32_t now = ctx.rt.time_of_day();
    Form form(ctx.rt, {1, 1, 25, 80}, 0x1B, help::MENU);
    declare_main_menu(form, ctx, MENU_CHOICE, now);
    form.open();
    ctx.rt.screen.cursor_off();
    // Ctrl+C here ends RevScout as Esc does: the main menu holds no answers to lose.
    ctx.rt.set_interrupt_as_esc(ctx.rt.screen.open_windows());
    MENU_CHOICE = "";
    LOAD_CFG(ctx);
    TODAYIS(ctx);
    for (;;) {
        now = ctx.rt.time_of_day();
        form.draw();
        ctx.FROM_WORKSHEET = 0;
        ctx.rt.set_idle([&rt = ctx.rt] { SHOWTIME(rt); });
        const int field = form.accept_screen();
        if (field == 0) return;
        switch (field) {
            case 1:
                if (form.last_key() == key::Esc) return;
                break;
            case 2:
                form.select(form.last_key() == key::Esc ? 1 : 3);
                break;
            case 3:
                switch (form.choice()) {
                    case 1:
                        CS_FORM3(ctx);
                        break;
                    case 2:
                        GET_TOP(ctx);
                        break;
                    case 3:
                        RUN_UTIL(ctx);
                        break;
                }
                break;
        }
    }
}

}  // namespace rs
