// CS_USE_DSP: the intended usages, in usage-number order.
#include "picklists/pick_list.h"
#include "picklists/picklists.h"

namespace rs {

// Lists every USAGE record through the shared pick-list engine, since no filter or range is set.
void CS_USE_DSP(Context& ctx) {
    PickSettings<UseRecord> s;
    s.help_topic = help::USAGE;
    s.table = &ctx.USAGE;
    s.key = key::USE_KEY1;
    s.page_rows = 8;
    s.bar_width = 27;
    s.top_row = 12;
    s.columns = {{51, 25, [](const UseRecord& r) { return r.USAGE_DESC.str(); }}};
    s.copy_key = [](const UseRecord& from, UseRecord& to) { to.USAGE_NO = from.USAGE_NO; };
    s.window = {11, 42, 11, 38};
    // Arrow row 15 lies beside the box (rows 11 to 20), so the line joins its left side, column
    // 48.
    s.declare = [](Form& f) { declare_pick_frame(f, {{11, 48, 10, 31}, {{11, 56, "Intended Usage"}}, 15, 42, 48}); };
    run_pick_list(ctx, std::move(s));
}

}  // namespace rs
