// CS_TIR_DSP and CS_TIR_DSP2: the tyre sizes of one tyre type, chosen first in the
// tyre type menu; the first from the worksheet (with its arrow line), the second from
// the calculators. The list never shows a tyre of another type.
#include "picklists/pick_list.h"
#include "picklists/picklists.h"
#include "runtime/picture.h"

namespace rs {

Picture tyre_list_diameter() { return Picture::number("zz9.99"); }

namespace {
void tyre_list(Context& ctx, Rect window, int arrow_row) {
    Str<1> TYPE_SAVE;
    PickSettings<TirRecord> s;
    s.help_topic = help::TIRES;
    s.table = &ctx.TIREDIAM;
    s.key = key::TIR_KEY1;
    s.page_rows = 11;
    s.bar_width = 22;
    s.top_row = 12;
    const Picture diameter = tyre_list_diameter();
    s.columns = {{54, 12, [](const TirRecord& r) { return r.TIRE_SIZE.str(); }},
                 {68, 6, [diameter](const TirRecord& r) { return diameter.format(r.DIAMETER.value()); }}};
    s.copy_key = [](const TirRecord& from, TirRecord& to) {
        to.TIRE_TYPE = from.TIRE_TYPE;
        to.TIRE_SIZE = from.TIRE_SIZE;
    };
    s.window = window;
    s.declare = [arrow_row](Form& f) {
        declare_pick_frame(f, {{11, 50, 13, 28}, {{11, 54, "Tire Size"}, {11, 67, "Diameter"}}, arrow_row, 33, 50});
    };
    s.on_open = [&ctx, &TYPE_SAVE](Form&) {
        GET_TIR_CODE(ctx);
        TYPE_SAVE = ctx.TIR.TIRE_TYPE;
    };
    s.first_page_at_field1 = true;
    s.each_pass = [&ctx, &TYPE_SAVE](Form&) { ctx.TIR.TIRE_TYPE = TYPE_SAVE; };
    s.in_range = [&TYPE_SAVE](const TirRecord& r) { return r.TIRE_TYPE == TYPE_SAVE; };
    s.set_range = [&TYPE_SAVE](TirRecord& r) { r.TIRE_TYPE = TYPE_SAVE; };
    run_pick_list(ctx, std::move(s));
}
}  // namespace

void CS_TIR_DSP(Context& ctx) { tyre_list(ctx, {11, 33, 15, 48}, 16); }

void CS_TIR_DSP2(Context& ctx) { tyre_list(ctx, {11, 50, 15, 31}, 0); }

}  // namespace rs
