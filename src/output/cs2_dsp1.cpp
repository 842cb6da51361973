// CS2_DSP1: "RevScout Recommends" for a catalogue cam: the recommendation line, the
// cam's timing figures and its three description lines, all shown from the CAMFILE
// and ENGMODL buffers as the cam choice left them (the file is not read here): its
// fields show the buffers' own fields, so the catalogue checker finds their pictures.
// F5 shows the cam's card (CS2_CARD) and comes back to the screen as it was.
#include "data/context.h"
#include "output/output.h"
#include "output/popup_frame.h"
#include "picklists/print_pause_loop.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"

namespace rs {

namespace {

// The screen declared over the CAMFILE and ENGMODL buffers; shown, or with `fields`
// only its fields' pictures handed over.
void cs2_dsp1(Context& ctx, const FieldVisitor* fields) {
    CamRecord& cam = ctx.CAM;
    Str<50> title;

    Form form(ctx.rt, {10, 3, 16, 76}, 0x4F, help::RECOMMENDATION);
    auto R = [&](int r) { return wrow(form, r); };
    auto C = [&](int c) { return wcol(form, c); };
    declare_popup_box(form, 15, 74);
    form.area({R(2), C(7), 12, 60}, 0x71).area({R(14), C(3), 1, 74}, 0x4F);
    declare_popup_shadow(form, 15);
    form.text(R(1), C(11), "RevScout Recommends")
        .text(R(4), C(42), "Intake       Exhaust")
        .text(R(5), C(8), "Advertised Duration")
        .text(R(6), C(8), "Duration @ .050\"")
        .text(R(7), C(8), "Lift with")
        .text(R(7), C(23), "Rocker Arms")
        .text(R(8), C(8), "Lobe Separation Angle")
        .text(R(10), C(8), "Description:")
        .text(R(14), C(4), "F8 - Print full report");
    const Picture d3 = Picture::number("zz9");
    form.show(R(3), C(12), Picture::string(50), title, 0x71);
    form.show(R(5), C(43), d3, cam.INT_ADV_DUR, 0x71);
    form.show(R(5), C(57), d3, cam.EXH_ADV_DUR, 0x71);
    form.show(R(6), C(43), d3, cam.INT_DUR_050, 0x71);
    form.show(R(6), C(57), d3, cam.EXH_DUR_050, 0x71);
    form.show(R(7), C(18), Picture::number("9.99"), ctx.MOD.ROCKER_RATIO, 0x71);
    form.show(R(7), C(41), Picture::number("9.999"), cam.INT_LIFT, 0x71);
    form.show(R(7), C(55), Picture::number("9.999"), cam.EXH_LIFT, 0x71);
    form.show(R(8), C(43), d3, cam.LOBE_SEP, 0x71);
    form.placeholder(R(10), C(65));
    form.pause(R(14), C(50), "Press Enter to Continue", 0x4E);
    form.placeholder(R(14), C(73));
    if (fields != nullptr) {
        form.each_field(*fields);
        return;
    }

    // The description lines take the colour found where they start.
    const int desc_row = R(10), desc_col = C(23);
    run_print_pause_screen(ctx, form, [&] {
        title = centred(ctx.CAM_MSG.view(), 50);
        form.draw();
        const int colour = ctx.rt.screen.at(desc_row, desc_col).attr;
        for (int i = 0; i < 3; ++i)
            ctx.rt.screen.put_text(desc_row + i, desc_col, cam.DESC_LINE[static_cast<std::size_t>(i)].view(), colour);
    }, CS2_RPT, CS2_CARD);
}

}  // namespace

void CS2_DSP1(Context& ctx) { cs2_dsp1(ctx, nullptr); }

void cs2_dsp1_fields(Context& ctx, const FieldVisitor& fields) { cs2_dsp1(ctx, &fields); }

}  // namespace rs
