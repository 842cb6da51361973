// CS_MAK_DSP: the engine manufacturers, in maker-number order.
#include "picklists/pick_list.h"
#include "picklists/picklists.h"

namespace rs {

// Runs the shared pick-list engine over ENGMAKE; entered with ACTION 4, Enter leaves the chosen
// maker in the table's buffer and ACTION 0.
void CS_MAK_DSP(Context& ctx) {
    PickSettings<MakRecord> s;
    s.help_topic = help::MAKERS;
    s.table = &ctx.ENGMAKE;
    s.key = key::MAK_KEY1;
    // Must fit inside the box: height 11 less two borders, screen rows 14 to 22.
    s.page_rows = 9;
    s.bar_width = 17;
    s.top_row = 14;
    s.columns = {{56, 15, [](const MakRecord& r) { return r.MFR_NAME.str(); }}};
    s.copy_key = [](const MakRecord& from, MakRecord& to) { to.MFR_NO = from.MFR_NO; };
    s.window = {10, 43, 15, 34};
    s.declare = [](Form& f) {
        declare_pick_frame(f, {{13, 51, 11, 25}, {{13, 53, "Engine Manufacturers"}}, 10, 43, 52});
    };
    run_pick_list(ctx, std::move(s));
}

}  // namespace rs
