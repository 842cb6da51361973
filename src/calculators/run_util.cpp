// RUN_UTIL: the utility menu, a window listing the nine calculators. Each choice runs
// its calculator; the bar stays on the item last used. Esc on the menu steps back over
// the two placeholders and leaves; the reject key leaves at once.
#include <string>

#include "calculators/calculators.h"
#include "data/context.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"

namespace rs {

namespace {

struct Calculator {
    const char* text;
    void (*run)(Context&, const WorksheetLink&);
};

// A calculator that needs nothing of the worksheet.
template <void (*up)(Context&)>
void unlinked(Context& ctx, const WorksheetLink&) {
    up(ctx);
}

const Calculator kCalculators[9] = {
    {"Compression Ratio Calculator", unlinked<UP_COMPRATIO>}, {"Cylinder Volume Calculator", unlinked<UP_CYLVOL>},
    {"Theoretical Air Flow", unlinked<UP_THEAIR>},            {"Engine Displacement", unlinked<UP_ENGVOL>},
    {"RPM @ Speed Calculator", UP_RPM},                       {"Effective Ratio Calculator", unlinked<UP_EFRATIO>},
    {"ET Calculator", unlinked<UP_ET>},                       {"Carburetor Size Calculator", unlinked<UP_CARB>},
    {"Cam Timing Calculator", unlinked<UP_TIME>},
};

// Window at screen row 3, column 16; window row r is screen row r + 2, column c is
// screen column c + 15.
constexpr int R(int r) { return r + 2; }
constexpr int C(int c) { return c + 15; }

void declare_utility_menu(Form& f, Str<32>& choice) {
    const std::uint8_t green = 0x2F, frame = 0x2E;
    f.transparent();
    // The green area over all but the last two columns, those two in the window's own
    // colour; the first two cells of the last row are not drawn.
    for (int r = 1; r <= 17; ++r) {
        const int from = r == 17 ? 3 : 1;
        f.text(R(r), C(from), std::string(static_cast<std::size_t>(49 - from), ' '), green);
        f.text(R(r), C(49), "  ", 0x71);
    }
    f.line(R(1), C(1), 0xC9, 0xCD, 46, 0xBB, 1, frame);
    f.line(R(2), C(1), 0xBA, 0, 46, 0xBA, 1, frame);
    f.line(R(14), C(1), 0xBA, 0, 46, 0xBA, 1, frame);
    f.line(R(3), C(1), 0xC7, 0xC4, 46, 0xB6, 1, frame);
    f.line(R(13), C(1), 0xC7, 0xC4, 46, 0xB6, 1, frame);
    f.line(R(4), C(1), 0xBA, 0, 46, 0xBA, 9, frame);
    f.line(R(15), C(1), 0xBA, 0, 46, 0xBA, 1, frame);
    f.line(R(16), C(1), 0xC8, 0xCD, 46, 0xBC, 1, frame);
    f.line(R(2), C(49), 0xDB, 0, 0, 0, 15, 0x70);   // the right shadow
    f.text(R(17), C(3), std::string(47, '\xDF'));  // the bottom shadow
    f.text(R(2), C(15), "Utility Program Menu")
        .text(R(14), C(6), "Highlight your choice and press <Enter>")
        .text(R(15), C(17), "<ESC> to exit");
    f.placeholder(R(15), C(30));
    f.placeholder(R(15), C(30));
    std::vector<MenuItem> items;
    for (int i = 0; i < 9; ++i) items.push_back({R(4 + i), C(12), kCalculators[i].text});
    f.menu(choice, std::move(items), 0x1A);
}

}  // namespace

void RUN_UTIL(Context& ctx, const WorksheetLink& worksheet) {
    Str<32> UTIL_MENU_CHOICE;
    Form form(ctx.rt, {R(1), C(1), 17, 50}, 0x71, help::UTILITY);
    declare_utility_menu(form, UTIL_MENU_CHOICE);
    form.open();
    ctx.rt.screen.cursor_off();
    UTIL_MENU_CHOICE = "";
    for (;;) {
        form.draw();
        const int field = form.accept_screen();
        if (field == 0) return;  // the reject key
        switch (field) {
            case 1:
                if (form.last_key() == key::Esc) return;
                break;
            case 2:
                form.select(form.last_key() == key::Esc ? 1 : 3);
                break;
            case 3:
                if (form.choice() >= 1 && form.choice() <= 9) kCalculators[form.choice() - 1].run(ctx, worksheet);
                break;
        }
    }
}

}  // namespace rs
