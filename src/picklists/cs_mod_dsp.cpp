// CS_MOD_DSP: the chosen maker's engine models (MFR_NO), in model-number order; the
// models of other makers are skipped wherever they lie in that order.
#include "picklists/pick_list.h"
#include "picklists/picklists.h"

namespace rs {

void CS_MOD_DSP(Context& ctx) {
    PickSettings<ModRecord> s;
    s.help_topic = help::MODELS;
    s.table = &ctx.ENGMODL;
    s.key = key::MOD_KEY2;
    s.page_rows = 9;
    s.bar_width = 32;
    s.top_row = 14;
    s.columns = {{47, 30, [](const ModRecord& r) { return r.MODEL_NAME.str(); }}};
    s.copy_key = [](const ModRecord& from, ModRecord& to) { to.MODEL_NO = from.MODEL_NO; };
    s.window = {11, 45, 14, 35};
    s.declare = [](Form& f) {
        declare_pick_frame(f, {{13, 45, 11, 34}, {{13, 51, "Available Engine Models"}}, 11, 58, 75});
    };
    const std::int16_t maker = ctx.WORKSHEET.MFR_NO;
    s.filter = [maker](const ModRecord& r) { return r.MFR_NO == maker; };
    run_pick_list(ctx, std::move(s));
}

}  // namespace rs
