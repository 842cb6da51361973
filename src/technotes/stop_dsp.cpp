// STOP_DSP: the topic list, a pick list of its own window and colours: the topics in
// topic-number order, ten to a page, blue on light grey with the list black on light
// grey. Called in look-up mode (ACTION 4) with the TOPIC buffer read on the topic chosen
// last, so that it opens on that topic; Enter leaves the chosen topic in the buffer
// with ACTION 0.
#include "data/context.h"
#include "picklists/pick_list.h"
#include "technotes/list_window.h"
#include "technotes/technotes.h"

namespace rs {

void STOP_DSP(Context& ctx) {
    PickSettings<TopRecord> s;
    s.table = &ctx.TOPIC;
    s.key = key::TOP_KEY1;
    s.page_rows = 10;
    s.bar_width = 42;
    s.top_row = 7;
    s.columns = {{12, 40, [](const TopRecord& r) { return r.TOPIC_DESC.str(); }}};
    s.copy_key = [](const TopRecord& from, TopRecord& to) { to.TOPIC_NO = from.TOPIC_NO; };
    s.window = {3, 10, 18, 46};
    s.window_attr = 0x71;
    s.rows_attr = 0x70;
    s.help_topic = help::TECHNOTE;
    s.declare = [](Form& f) {
        declare_list_window(f, 17, 44, 0x71);
        f.area({3, 11, 16, 43}, 0x70)
            .text(5, 23, "Select a Q&A Topic")
            .text(17, 12, std::string(40, '\xC4'))
            .text(18, 13, "Highlight your choice and press <Enter>");
    };
    run_pick_list(ctx, std::move(s));
}

}  // namespace rs
