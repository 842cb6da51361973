// STEC_FORM: the note in the TECHNOTE buffer on the whole screen: its numbers, topic and
// description in the heading band, its fifteen lines in the red note box (blank lines
// included), and the prompt. Enter (or the accept key) leaves with ACTION 0; Esc or the
// reject key leave with ACTION as it was; F8 prints the note and comes back to the
// prompt; any other key at the prompt beeps.
#include "data/context.h"
#include "picklists/print_pause_loop.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "technotes/technotes.h"

namespace rs {

namespace {
constexpr int kTextRow = 7, kTextCol = 18;  // where the note's first line starts
}  // namespace

void STEC_FORM(Context& ctx) {
    std::int32_t topic_no = 0, note_no = 0;
    Str<40> topic_desc, desc;

    Form form(ctx.rt, {1, 1, 25, 80}, 0x1F, help::TECHNOTE);
    form.area({1, 14, 3, 57}, 0x70)  // the heading band and its shadow
        .line(2, 71, 0xDB, 0, 0, 0, 2, 0x10)
        .text(4, 16, std::string(56, '\xDB'), 0x10)
        .area({6, 16, 17, 54}, 0x4F)  // the note box and its shadow
        .line(7, 70, 0xDB, 0, 0, 0, 16, 0x10)
        .text(23, 18, std::string(53, '\xDB'), 0x10)
        .area({25, 28, 1, 28}, 0x17)
        .text(1, 25, "RevScout Q & A Note No.")
        .text(1, 54, "-")
        .text(2, 21, "Topic :")
        .text(3, 16, "Description:")
        .text(25, 29, "or (F8) to print this one");
    const Picture number = Picture::number("zzzz9");
    form.show(1, 49, number, topic_no);
    form.show(1, 55, number, note_no);
    form.show(2, 29, Picture::string(40), topic_desc);
    form.show(3, 29, Picture::string(40), desc);
    form.placeholder(7, 68);
    form.pause(24, 23, "Press (Enter) to select another note ", 0x17);
    form.placeholder(24, 60);
    run_print_pause_screen(ctx, form, [&] {
        topic_no = ctx.TOPIC_NO;
        note_no = ctx.TEC.NOTE_NO;
        topic_desc = ctx.TOPIC_DESC.view();
        desc = ctx.TEC.DESC.view();
        form.draw();
        // The text takes the colour found where it starts.
        const std::uint8_t colour = ctx.rt.screen.at(kTextRow, kTextCol).attr;
        for (int i = 0; i < 15; ++i)
            ctx.rt.screen.put_text(kTextRow + i, kTextCol, ctx.TEC.NOTE_LINE[static_cast<std::size_t>(i)].view(), colour);
    }, STEC_RPT2);
}

}  // namespace rs
