// CS2_DSP2: "RevScout Recommends" when no catalogue cam fits: the custom-grind line and
// the four lines of message 32 (blank when the message is not on file).
#include <array>

#include "data/context.h"
#include "output/output.h"
#include "output/popup_frame.h"
#include "picklists/print_pause_loop.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"

namespace rs {

void CS2_DSP2(Context& ctx) {
    Str<50> title;
    Form form(ctx.rt, {10, 1, 16, 79}, 0x4F, help::RECOMMENDATION);
    auto R = [&](int r) { return wrow(form, r); };
    auto C = [&](int c) { return wcol(form, c); };
    declare_popup_box(form, 15, 77);
    form.area({R(2), C(3), 12, 73}, 0x71);
    declare_popup_shadow(form, 15);
    form.text(R(1), C(13), "RevScout Recommends").text(R(14), C(6), "F8 - Print full report");
    form.show(R(3), C(14), Picture::string(50), title, 0x71);
    form.placeholder(R(6), C(75));
    form.pause(R(14), C(52), "Press Enter to Continue", 0x4E);
    form.placeholder(R(14), C(75));

    // Message 32 is kept apart from the MESSAGES buffer: F8 prints the report, which
    // reads other messages into it, and the screen must come back with message 32.
    ctx.MES.MSG_NO = 32;
    std::array<Str<71>, 4> lines;
    if (ctx.MESSAGES.get(key::MES_KEY1)) lines = ctx.MES.TEXT_LINE;

    const int text_row = R(6), text_col = C(4);
    run_print_pause_screen(ctx, form, [&] {
        title = centred(ctx.CAM_MSG.view(), 50);
        form.draw();
        const int colour = ctx.rt.screen.at(text_row, text_col).attr;
        for (int i = 0; i < 4; ++i)
            ctx.rt.screen.put_text(text_row + i, text_col, lines[static_cast<std::size_t>(i)].view(), colour);
    }, CS2_RPT);
}

}  // namespace rs
