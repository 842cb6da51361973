// STEC_TBL: the notes of the chosen topic (TOPIC_NO), a pick list of its own window and
// colours over TECHNOTE in topic and note-number order. Notes of other topics are
// skipped wherever they lie in the file. Enter, Insert, Delete and a topic without
// notes open the note form; no note is ever added, changed or deleted. Called with
// ACTION 2 and always returns with it.
#include "data/context.h"
#include "picklists/pick_list.h"
#include "technotes/list_window.h"
#include "technotes/technotes.h"

namespace rs {

void STEC_TBL(Context& ctx) {
    PickSettings<TecRecord> s;
    s.table = &ctx.TECHNOTE;
    s.key = key::TEC_KEY1;
    s.page_rows = 10;
    s.bar_width = 42;
    s.top_row = 9;
    s.columns = {{20, 40, [](const TecRecord& r) { return r.DESC.str(); }}};
    s.copy_key = [](const TecRecord& from, TecRecord& to) {
        to.TOPIC_NO = from.TOPIC_NO;
        to.NOTE_NO = from.NOTE_NO;
    };
    s.window = {5, 16, 18, 49};
    s.window_attr = 0x70;
    s.rows_attr = 0x70;
    s.help_topic = help::TECHNOTE;
    s.declare = [](Form& f) {
        declare_list_window(f, 17, 47, 0x70);
        f.text(6, 30, "Available notes for")
            .text(19, 17, std::string(44, '\xC4'))
            .text(20, 20, "Highlight your choice and press <Enter>");
    };
    s.each_pass = [&ctx](Form&) { ctx.rt.screen.put_text(7, 20, ctx.TOPIC_DESC.view()); };
    const std::int32_t topic = ctx.TOPIC_NO;
    s.filter = [topic](const TecRecord& r) { return r.TOPIC_NO == topic; };
    s.update = [&ctx] {
        // The empty note (Insert, a topic without notes) belongs to the topic shown, so
        // that its print-out carries the topic's number as the form does.
        if (ctx.ACTION == 1) ctx.TEC.TOPIC_NO = ctx.TOPIC_NO;
        STEC_FORM(ctx);
    };
    run_pick_list(ctx, std::move(s));
}

}  // namespace rs
