#include "selection/worksheet_actions.h"

#include <cstdint>

#include "calculators/calculators.h"
#include "data/procedures.h"
#include "mailing/mailing.h"
#include "output/output.h"
#include "picklists/picklists.h"
#include "runtime/keys.h"
#include "selection/selection.h"
#include "selection/worksheet_moves.h"
#include "selection/worksheet_screen.h"

namespace rs {

namespace {

using Next = WorksheetNext;

void message(Context& ctx, std::int16_t n) { worksheet_message(ctx, n); }

// One suitability test for an answer just given. The answer's own result starts from a
// pass, so that the failure of an answer it replaced after walking back (or of the
// empty answer of a list left without a choice) does not stay behind and step the cam.
void retest(Context& ctx, Str<1>& result, void (*test)(Context&)) {
    result = "1";
    test(ctx);
}

// A pick list in look-up mode; true when a record was chosen (it is in the buffer).
template <class List>
bool look_up(Context& ctx, List list) {
    const std::int16_t saved = ctx.ACTION;
    ctx.ACTION = 4;
    list(ctx);
    const bool chosen = ctx.ACTION == 0;
    ctx.ACTION = saved;
    return chosen;
}

// The tests and the cam choice, the selection number, the report menu until
// the recommendation was seen or printed, and the history.
void recommend(Context& ctx) {
    CS_TEST(ctx);
    if (ctx.TEST_STATE > 0) CS_TEST2(ctx);
    GET_REC_NO(ctx);
    ctx.REPORT_MODE = "";
    while (ctx.REPORT_MODE.blank()) {
        CS2_RPT_MNU(ctx);
        const int k = ctx.rt.last_key();
        if (k == key::Reject || k == key::Esc) ctx.REPORT_MODE = "";
    }
    if (ctx.CONFIG.CONFIG_SAVE_HIST == 1) HIST_SAV(ctx);
}

// After a choice the worksheet moves on, also when the list was reached walking back
// with Esc (otherwise the field before would open the same list again).
void chosen_go_on(WorksheetTurn& t, int field) { t.form.select(field + 1); }

// The trigger fields between the answers that only walk back on Esc: back to the
// answer before, with its help.
struct WalkBack {
    int field;
    std::int16_t help;
    int back_to;
};
constexpr WalkBack kWalkBacks[] = {
    {4, 2, YearMake}, {6, 3, Maker},    {8, 4, Model},  {10, 5, Displacement}, {12, 7, Lifter},
    {14, 9, Weight},  {16, 6, Usage},   {18, 8, Tire},  {20, 10, Gear},        {22, 11, Trans},
    {26, 12, Carb},   {28, 13, Intake}, {30, 14, Comp}, {32, 15, Exhaust},
};

Next stop_digit(WorksheetTurn& t) {
    message(t.ctx, 2);
    return Next::Stay;
}

Next year_make(WorksheetTurn& t) {
    message(t.ctx, 3);
    return Next::Stay;
}

Next start(WorksheetTurn& t) { return t.esc ? Next::Leave : Next::Stay; }

Next maker(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    WorksheetGroup& w = ctx.WORKSHEET;
    ctx.MAK.MFR_NO = w.MFR_NO;
    ctx.ENGMAKE.get(key::MAK_KEY1);
    if (!look_up(ctx, CS_MAK_DSP)) {
        worksheet_back_to(ctx, t.form, 4);
        return Next::Stay;
    }
    w.MFR_NO = ctx.MAK.MFR_NO;
    w.MFR_NAME = ctx.MAK.MFR_NAME;
    message(ctx, 4);
    chosen_go_on(t, Maker);
    return Next::Stay;
}

Next model(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    WorksheetGroup& w = ctx.WORKSHEET;
    ctx.MOD.MODEL_NO = w.MODEL_NO;
    ctx.ENGMODL.get(key::MOD_KEY2);
    if (!look_up(ctx, CS_MOD_DSP)) {
        worksheet_back_to(ctx, t.form, 6);
        return Next::Stay;
    }
    w.MODEL_NO = ctx.MOD.MODEL_NO;
    if (ctx.MOD.MFR_NO != w.MFR_NO) {
        // Shown once more, not in look-up mode; ACTION is kept as it was.
        const std::int16_t saved = ctx.ACTION;
        CS_MOD_DSP(ctx);
        ctx.ACTION = saved;
    }
    w.MODEL_NAME = ctx.MOD.MODEL_NAME;
    w.DISP_LIST = ctx.MOD.DISPLACEMENTS;
    message(ctx, 5);
    chosen_go_on(t, Model);
    return Next::Stay;
}

Next displacement(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    CS_MEM_DSP4(ctx);
    ctx.WORKSHEET.CID_VALUE = CALC_CID(ctx);
    CID_LU(ctx);
    if (ctx.WORKSHEET.CID_FOUND == 0) t.form.select(Model);  // the engine model is asked again
    message(ctx, 7);
    return Next::Stay;
}

Next lifter(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    GET_LIFT(ctx, t.form);
    if (ctx.rt.last_key() == key::Esc) {
        message(ctx, 7);
        t.form.select(10);
    } else if (ctx.PARM_CODE != 0) {
        chosen_go_on(t, Lifter);
    }
    return Next::Stay;
}

Next weight(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    GET_WEIGHT(ctx);
    if (ctx.rt.last_key() == key::Reject) return Next::Leave;  // in the vehicle list
    if (ctx.WORKSHEET.VEH_WEIGHT == 0)
        t.form.select(Weight);
    else
        message(ctx, 6);
    return Next::Stay;
}

Next usage(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    WorksheetGroup& w = ctx.WORKSHEET;
    ctx.USE.USAGE_NO = w.USAGE_NO;
    ctx.USAGE.get(key::USE_KEY1);
    if (!look_up(ctx, CS_USE_DSP)) {
        worksheet_back_to(ctx, t.form, 14);
        return Next::Stay;
    }
    w.USAGE_NO = ctx.USE.USAGE_NO;
    USE_EDIT(ctx);
    chosen_go_on(t, Usage);
    return Next::Stay;
}

Next tire(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    WorksheetGroup& w = ctx.WORKSHEET;
    const bool picked = GET_TIRE(ctx);
    if (ctx.rt.last_key() == key::Reject) return Next::Leave;  // in the tyre list
    if (ctx.TIRE_ERROR == 1) {
        t.form.select(Tire);
        return Next::Stay;
    }
    if (picked)
        t.size_diameter = w.TIRE_DIAM;
    else if (double{w.TIRE_DIAM} != t.size_diameter)
        w.TIRE_SIZE = "";
    message(ctx, 10);
    return Next::Stay;
}

Next gear(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    if (ctx.WORKSHEET.GEAR_RATIO == 0) ctx.WORKSHEET.GEAR_RATIO = ctx.CONFIG.CONFIG_GEAR_RATIO;
    ctx.TEST_RESULTS = "111111";
    CS_RPM_TEST(ctx);
    message(ctx, 11);
    return Next::Stay;
}

Next trans(WorksheetTurn& t) {
    GET_TRANS(t.ctx, t.form);
    return Next::Stay;
}

Next stall(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    if (ctx.WORKSHEET.STALL_RPM == 0) ctx.WORKSHEET.STALL_RPM = ctx.CONFIG.CONFIG_STALL_RPM;
    message(ctx, 12);
    return Next::Stay;
}

Next after_stall(WorksheetTurn& t) {
    if (t.esc)
        t.form.select(22);  // two fields back: the stall speed is skipped
    else
        retest(t.ctx, t.ctx.TEST_RESULTS.RES_STALL, CS_STAL_TEST);
    return Next::Stay;
}

Next carb(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    GET_CARB(ctx, t.form);
    retest(ctx, ctx.TEST_RESULTS.RES_CARB, CS_CARB_TEST);
    if (ctx.PARM_CODE != 0) chosen_go_on(t, Carb);
    return Next::Stay;
}

Next intake(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    GET_INTAKE(ctx, t.form);
    retest(ctx, ctx.TEST_RESULTS.RES_INTAKE, CS_INT_TEST);
    if (ctx.PARM_CODE != 0) chosen_go_on(t, Intake);
    return Next::Stay;
}

Next comp(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    if (ctx.WORKSHEET.COMP_RATIO == 0) ctx.WORKSHEET.COMP_RATIO = ctx.CONFIG.CONFIG_COMP_RATIO;
    retest(ctx, ctx.TEST_RESULTS.RES_COMP, CS_COMP_TEST);
    message(ctx, 15);
    return Next::Stay;
}

Next exhaust(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    GET_EXHAUST(ctx, t.form);
    retest(ctx, ctx.TEST_RESULTS.RES_EXHAUST, CS_EXH_TEST);
    if (ctx.PARM_CODE != 0) chosen_go_on(t, Exhaust);
    return Next::Stay;
}

Next ask_ok(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    if (t.esc) {
        t.form.select(32);
        return Next::Stay;
    }
    CS_ASK_OK(ctx);
    if (ctx.rt.last_key() == key::Reject) return Next::Leave;  // as everywhere on the worksheet
    if (ctx.YES_NO == "YES") {
        message(ctx, 18);
        chosen_go_on(t, AskOk);
    } else {
        message(ctx, 2);
        t.form.select(YearMake);
    }
    return Next::Stay;
}

Next mail(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    // Only an Esc in the mailing-list question itself brings it back (field 35); a key
    // left over from before is spent here, as a new screen would.
    ctx.rt.set_last_key(key::None);
    const std::int16_t saved = ctx.ACTION;
    ctx.ACTION = 1;
    if (ctx.CONFIG.CONFIG_ASK_MAIL == 1) CS_GET_MAIL(ctx);
    ctx.ACTION = saved;
    message(ctx, 19);
    t.form.select(Recommend);
    return Next::Stay;
}

Next recommend_field(WorksheetTurn& t) {
    if (t.esc) {
        t.form.select(Mail);
        return Next::Stay;
    }
    recommend(t.ctx);
    message(t.ctx, 20);
    return Next::Stay;
}

Next repeat(WorksheetTurn& t) {
    Context& ctx = t.ctx;
    if (t.esc) {
        t.form.select(Recommend);
        return Next::Stay;
    }
    CS_REPEAT(ctx);
    if (ctx.rt.last_key() == key::Reject) return Next::Leave;
    if (ctx.YES_NO == "NO") {
        CLR_CALCS(ctx);
        t.form.select(End);
    } else {
        message(ctx, 2);
        t.form.select(YearMake);
    }
    return Next::Stay;
}

Next end(WorksheetTurn& t) {
    t.ctx.ACTION = 0;
    return Next::Leave;
}

struct Action {
    int field;
    Next (*act)(WorksheetTurn&);
};
constexpr Action kActions[] = {
    {Start, start},   {2, stop_digit},   {YearMake, year_make},
    {Maker, maker},   {Model, model},    {Displacement, displacement},
    {Lifter, lifter}, {Weight, weight},  {Usage, usage},
    {Tire, tire},     {Gear, gear},      {Trans, trans},
    {Stall, stall},   {24, after_stall}, {Carb, carb},
    {Intake, intake}, {Comp, comp},      {Exhaust, exhaust},
    {AskOk, ask_ok},  {Mail, mail},      {Recommend, recommend_field},
    {Repeat, repeat}, {End, end},
};

}  // namespace

WorksheetNext worksheet_action(WorksheetTurn& turn, int field) {
    for (const Action& a : kActions)
        if (a.field == field) return a.act(turn);
    for (const WalkBack& b : kWalkBacks) {
        if (b.field != field) continue;
        if (turn.esc) {
            message(turn.ctx, b.help);
            turn.form.select(b.back_to);
        }
        break;
    }
    return Next::Stay;
}

}  // namespace rs
