// CS_VEH_DSP and CS_VEH_DSP2: the vehicle types with their weights, in weight order;
// the first from the worksheet (with its arrow line), the second from the calculators.
#include "picklists/pick_list.h"
#include "picklists/picklists.h"
#include "runtime/picture.h"

namespace rs {

Picture vehicle_list_weight() { return Picture::number("zzzz9"); }

namespace {
void vehicle_list(Context& ctx, Rect window, int arrow_row) {
    PickSettings<VehRecord> s;
    s.help_topic = help::VEHICLES;
    s.table = &ctx.VEHWEIGH;
    s.key = key::VEH_KEY1;
    s.page_rows = 6;
    s.bar_width = 48;
    s.top_row = 17;
    const Picture weight = vehicle_list_weight();
    s.columns = {{28, 40, [](const VehRecord& r) { return r.VEH_TYPE.str(); }},
                 {69, 5, [weight](const VehRecord& r) { return weight.format(r.WEIGHT); }}};
    s.copy_key = [](const VehRecord& from, VehRecord& to) { to.WEIGHT = from.WEIGHT; };
    s.window = window;
    s.declare = [arrow_row](Form& f) {
        declare_pick_frame(f, {{16, 25, 8, 53}, {{16, 35, "Vehicle Type"}, {16, 68, "Weight"}}, arrow_row, 33, 48});
    };
    run_pick_list(ctx, std::move(s));
}
}  // namespace

void CS_VEH_DSP(Context& ctx) { vehicle_list(ctx, {14, 25, 11, 54}, 14); }

void CS_VEH_DSP2(Context& ctx) { vehicle_list(ctx, {16, 25, 9, 54}, 0); }

}  // namespace rs
