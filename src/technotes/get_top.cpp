// GET_TOP: the technical notes from the main menu. A form without visible fields (the
// topic number is drawn blue on blue) alternates between the topic list and the notes
// of the topic chosen: leaving the notes brings the topics back with the bar on that
// topic; leaving the topics returns to the main menu. The topic chosen (TOPIC_NO,
// TOPIC_DESC) is kept for the whole run, so the next visit opens on it.
#include "data/context.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "runtime/idle_clock.h"
#include "technotes/technotes.h"

namespace rs {

void GET_TOP(Context& ctx) {
    std::int32_t topic_field = 0;
    Form form(ctx.rt, {14, 21, 4, 9}, 0x11, help::TECHNOTE);
    form.transparent();
    form.show(15, 22, Picture::number("99999"), topic_field, 0x11);
    form.placeholder(15, 22);
    form.placeholder(15, 22, topic_field);
    form.placeholder(15, 27);
    form.open();
    IDLE_OFF(ctx.rt);
    form.draw();
    for (;;) {
        topic_field = ctx.TOPIC_NO;
        const int field = form.accept_screen();
        if (field == 0) return;  // the reject key
        const int k = form.last_key();
        switch (field) {
            case 1:
                if (k == key::Esc) return;
                break;
            case 2: {
                // The list opens on the topic chosen last (the first topic before any).
                ctx.TOP.TOPIC_NO = ctx.TOPIC_NO;
                ctx.TOPIC.get(key::TOP_KEY1);
                const std::int16_t saved = ctx.ACTION;
                ctx.ACTION = 4;
                STOP_DSP(ctx);
                if (ctx.ACTION != 0) {
                    // Left without a choice (Esc, the reject key, or no topics on
                    // file): back to the main menu.
                    ctx.ACTION = saved;
                    return;
                }
                topic_field = ctx.TOP.TOPIC_NO;
                ctx.TOPIC_NO = ctx.TOP.TOPIC_NO;
                form.draw();
                ctx.ACTION = saved;
                ctx.TOPIC_DESC = ctx.TOP.TOPIC_DESC.view();
                // On to the notes, whichever key closed the list.
                form.select(3);
                break;
            }
            case 3:
                if (ctx.ACTION != 3) {
                    ctx.ACTION = 2;
                    STEC_TBL(ctx);
                    if (ctx.ACTION != 0) {
                        form.select(2);
                        break;
                    }
                }
                ctx.ACTION = 0;
                return;
        }
    }
}

}  // namespace rs
