// CS_FORM3: the cam selection worksheet. One full screen whose input order is the order
// of the dialogue: the answers from the vehicle down to the exhaust, with invisible
// placeholders between them that open the lists and pop-ups, run the tests and walk
// back on Esc; then the end sequence (confirmation, mailing list, recommendation,
// "try again"). The help box always explains the answer asked next.
#include <string>
#include <vector>

#include "calculators/calculators.h"
#include "data/context.h"
#include "data/procedures.h"
#include "mailing/mailing.h"
#include "output/output.h"
#include "picklists/picklists.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "runtime/keys.h"
#include "selection/selection.h"
#include "selection/worksheet_moves.h"
#include "shell/shell.h"

namespace rs {

namespace {

// Field numbers of the answers the loop refers to by name.
enum Field : int {
    Start = 1,
    YearMake = 3,
    Maker = 5,
    Model = 7,
    Displacement = 9,
    Lifter = 11,
    Weight = 13,
    Usage = 15,
    Tire = 17,
    Gear = 19,
    Trans = 21,
    Stall = 23,
    Carb = 25,
    Intake = 27,
    Comp = 29,
    Exhaust = 31,
    AskOk = 33,
    Mail = 34,
    Recommend = 35,
    Repeat = 36,
    End = 37,
};

}  // namespace

void declare_worksheet(Form& f, Context& ctx) {
    WorksheetGroup& w = ctx.WORKSHEET;
    f.area({4, 4, 4, 73}, 0x4F)  // the help box
        .area({25, 1, 1, 80}, 0x74)
        .line(1, 1, 0xDA, 0xC4, 78, 0xBF, 1, 0x74)
        .line(2, 1, 0xB3, 0, 78, 0xB3, 23, 0x74)
        .text(25, 1, "\xC0" + std::string(54, '\xC4'), 0x74)
        .text(25, 77, std::string(3, '\xC4') + "\xD9", 0x74)
        .line(5, 77, 0xDB, 0, 0, 0, 3, 0x70)  // the help box's shadow
        .text(8, 6, std::string(72, '\xDF'), 0x70)
        .text(2, 2, " ", 0x70)
        .text(2, 25, "RevScout  -- Cam Selection Worksheet")
        .text(4, 2, " ", 0x70);
    static const char* const labels[] = {
        "Vehicle Year and Make:", "Engine Manufacturer  :", "Engine Model         :", "Displacement         :",
        "Lifter Type          :", "Vehicle Weight       :", "Intended Usage       :", "Tire Diam.           :",
        "Gear Ratio           :", "RPM @ 60 mph         :", "Transmission Type    :", "Converter Stall RPM  :",
        "Carburetor           :", "Intake               :", "Compression Ratio    :", "Exhaust              :",
    };
    for (int i = 0; i < 16; ++i) f.text(9 + i, 4, labels[i]);
    f.text(17, 34, ": 1").text(23, 34, ": 1").text(25, 56, "F9 = Utility Programs");

    // Display-only fields.
    f.show(4, 5, Picture::string(71), ctx.MSG7_TEXT.MSG7_LINE1);
    f.show(5, 5, Picture::string(71), ctx.MSG7_TEXT.MSG7_LINE2);
    f.show(6, 5, Picture::string(71), ctx.MSG7_TEXT.MSG7_LINE3);
    f.show(7, 5, Picture::string(71), ctx.MSG7_TEXT.MSG7_LINE4);
    f.show(10, 28, Picture::string(15), w.MFR_NAME, 0x1F);
    f.show(10, 44, Picture::number("999"), w.MFR_NO, 0x77);
    f.show(11, 28, Picture::string(30), w.MODEL_NAME, 0x1F);
    f.show(11, 59, Picture::number("99"), w.MODEL_NO, 0x77);
    f.show(13, 28, Picture::string(25), w.LIFTER_DESC, 0x1F);
    f.show(15, 28, Picture::string(25), w.USAGE_DESC, 0x1F);
    f.show(15, 54, Picture::number("99"), w.USAGE_NO, 0x77);
    f.show(18, 28, Picture::number("zzzz9"), w.RPM_AT_60, 0x1F);
    f.show(19, 28, Picture::string(6), w.TRANS_TYPE, 0x1F);
    f.show(21, 28, Picture::string(25), w.CARB_DESC, 0x1F);
    f.show(22, 28, Picture::string(25), w.INTAKE_DESC, 0x1F);
    f.show(24, 28, Picture::string(25), w.EXHAUST_DESC, 0x1F);

    // Input fields, in input order (the numbers of enum Field).
    EntryOptions answer;
    answer.attr = 0x1F;
    answer.edit_attr = 0x4F;
    EntryOptions stop_digit;
    stop_digit.attr = stop_digit.edit_attr = 0x77;
    stop_digit.one_key = true;
    stop_digit.invisible = true;
    f.placeholder(24, 53);                                                           // 1
    f.entry(2, 3, Picture::number("9"), ctx.STOP_DIGIT, stop_digit);                 // 2
    f.entry(9, 28, Picture::string(40), w.VEH_YEAR_MAKE, answer);                    // 3
    f.trigger(9, 68, ctx.STOP_FIELD_1);                                              // 4
    f.placeholder(10, 44, w.MFR_NO);                                                 // 5
    f.trigger(10, 47, ctx.STOP_FIELD_2);                                             // 6
    f.placeholder(11, 59, w.MODEL_NO);                                               // 7
    f.trigger(11, 61, ctx.STOP_FIELD_3);                                             // 8
    f.entry(12, 28, Picture::number("zzz9"), w.DISPLACEMENT, answer);                // 9
    f.trigger(12, 33, ctx.STOP_FIELD_4);                                             // 10
    f.trigger(13, 26, ctx.STOP_FIELD_5);                                             // 11
    f.trigger(13, 54, ctx.STOP_FIELD_6);                                             // 12
    f.entry(14, 28, Picture::number("zzzz9"), w.VEH_WEIGHT, answer);                 // 13
    f.trigger(14, 34, ctx.STOP_FIELD_7);                                             // 14
    f.placeholder(15, 54, w.USAGE_NO);                                               // 15
    f.trigger(15, 56, ctx.STOP_FIELD_8);                                             // 16
    f.entry(16, 28, Picture::number("z9.99"), w.TIRE_DIAM, answer);                  // 17
    f.trigger(16, 34, ctx.STOP_FIELD_9);                                             // 18
    f.entry(17, 29, Picture::number("9.99"), w.GEAR_RATIO, answer);                  // 19
    f.trigger(17, 37, ctx.STOP_FIELD_10);                                            // 20
    f.trigger(19, 26, ctx.STOP_FIELD_11);                                            // 21
    f.trigger(19, 35, ctx.STOP_FIELD_12);                                            // 22
    f.entry(20, 28, Picture::number("zzzz9"), w.STALL_RPM, answer);                  // 23
    f.trigger(20, 34, ctx.STOP_FIELD_13);                                            // 24
    f.trigger(21, 26, ctx.STOP_FIELD_14);                                            // 25
    f.trigger(21, 54, ctx.STOP_FIELD_15);                                            // 26
    f.trigger(22, 26, ctx.STOP_FIELD_16);                                            // 27
    f.trigger(22, 54, ctx.STOP_FIELD_17);                                            // 28
    f.entry(23, 28, Picture::number("z9.99"), w.COMP_RATIO, answer);                 // 29
    f.trigger(23, 38, ctx.STOP_FIELD_18);                                            // 30
    f.trigger(24, 26, ctx.STOP_FIELD_19);                                            // 31
    f.trigger(24, 54, ctx.STOP_FIELD_20);                                            // 32
    f.trigger(24, 55, ctx.STOP_FIELD_21);                                            // 33
    f.trigger(24, 56, ctx.STOP_FIELD_22);                                            // 34
    f.trigger(24, 57, ctx.STOP_FIELD_23);                                            // 35
    f.trigger(24, 58, ctx.STOP_FIELD_24);                                            // 36
    f.placeholder(24, 59);                                                           // 37
}

namespace {

void message(Context& ctx, std::int16_t n) { ctx.RET_VAL = LOAD_MSG7(ctx, n); }

// The help box's lines as the help window shows them: without trailing blanks, and
// without the blank lines at the end.
std::vector<std::string> help_lines(const Context& ctx) {
    std::vector<std::string> lines;
    for (const auto* l : {&ctx.MSG7_TEXT.MSG7_LINE1, &ctx.MSG7_TEXT.MSG7_LINE2, &ctx.MSG7_TEXT.MSG7_LINE3,
                          &ctx.MSG7_TEXT.MSG7_LINE4})
        lines.push_back(l->clip());
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
    return lines;
}

// One suitability test for an answer just given. The answer's own result starts from a
// pass, so that the failure of an answer it replaced after walking back (or of the
// empty answer of a list left without a choice) does not stay behind and step the cam.
void retest(Context& ctx, Str<1>& result, void (*test)(Context&)) {
    result = "1";
    test(ctx);
}

// The answers the calculators can change or clear, as they stood before F9 or Alt+C.
struct SharedAnswers {
    std::int16_t displacement = 0;
    std::int32_t weight = 0;
    double tire = 0;
    double gear = 0;
};

SharedAnswers shared_answers(const WorksheetGroup& w) {
    return {w.DISPLACEMENT, w.VEH_WEIGHT, w.TIRE_DIAM, w.GEAR_RATIO};
}

// Where input goes on after F9 or Alt+C at the answer `here`: back to that answer,
// unless the calculators changed one given before it whose consequences nobody works
// out again. A new displacement needs its range, and with it the duration row and the
// tests, found again; a weight, tyre or gear ratio cleared has to be given again. Input
// then goes back to the first such answer, with its help. (A tyre or gear ratio the rpm
// calculator changes has the engine speed and its test worked out again there.)
int after_calculators(Context& ctx, const SharedAnswers& was, int here) {
    const SharedAnswers now = shared_answers(ctx.WORKSHEET);
    struct Back {
        int field;
        bool stale;
        std::int16_t help;
    };
    const Back backs[] = {
        {Displacement, now.displacement != was.displacement, 5},
        {Weight, now.weight != was.weight, 9},
        {Tire, now.tire == 0 && was.tire != 0, 8},
        {Gear, now.gear == 0 && was.gear != 0, 10},
    };
    for (const Back& b : backs) {
        if (b.field < here && b.stale) {
            message(ctx, b.help);
            return b.field;
        }
    }
    return here;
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

// Field 35: the tests and the cam choice, the selection number, the report menu until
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

}  // namespace

void CS_FORM3(Context& ctx) {
    WorksheetGroup& w = ctx.WORKSHEET;
    Form form(ctx.rt, {1, 1, 25, 80}, 0x70, help::WORKSHEET);
    declare_worksheet(form, ctx);
    // F1 explains the answer asked now with its own help message, then the keys.
    form.help_lead([&ctx] { return help_lines(ctx); });
    // The one-digit field waits with its own help, also when Esc walked back to it.
    form.on_wait([&](int n) {
        if (n != 2) return;
        message(ctx, 1);
        form.draw_elements();
    });
    form.open();
    ctx.rt.screen.cursor_off();
    UTIL_2_CS(ctx);
    message(ctx, 1);
    IDLE_OFF(ctx);
    form.draw();

    // After a choice the worksheet moves on, also when the list was reached walking
    // back with Esc (otherwise the field before would open the same list again).
    auto chosen_go_on = [&](int field) { form.select(field + 1); };
    auto back_to = [&](int field) { worksheet_back_to(ctx, form, field); };
    // The diameter of the tyre whose size TIRE_SIZE holds (the size is printed beside
    // the diameter): a diameter typed or worked out since belongs to no size, and the
    // size then goes.
    double size_diameter = 0;

    for (;;) {
        form.draw();
        form.reset_alerts();
        form.alert(key::Accept);
        form.alert(key::Reject);
        form.alert(key::F9);
        form.alert(key::AltC);
        const int field = form.accept();
        const int k = form.last_key();
        // The alerted keys count only where they ended a wait (an answer); a list or
        // pop-up left with one of them must not restart completion at a placeholder.
        const bool answer = form.field_kind(field) == FieldKind::Entry;
        if (answer && (k == key::F9 || k == key::AltC)) {
            form.take(field);
            const SharedAnswers was = shared_answers(w);
            const std::int16_t saved = ctx.ACTION;
            if (k == key::F9)
                RUN_UTIL(ctx);
            else
                CLR_CALCS(ctx);
            ctx.ACTION = saved;
            if (double{w.TIRE_DIAM} != was.tire) w.TIRE_SIZE = "";
            form.select(after_calculators(ctx, was, field));
            continue;
        }
        if (k == key::Reject) return;
        if (answer && k == key::Accept) {
            form.take_all();
            form.complete_all();
            continue;
        }
        const bool esc = k == key::Esc;

        switch (field) {
            case Start:
                if (esc) return;
                break;
            case 2:
                message(ctx, 2);
                break;
            case YearMake:
                message(ctx, 3);
                break;
            case 4:
                if (esc) {
                    message(ctx, 2);
                    form.select(YearMake);
                }
                break;
            case Maker:
                ctx.MAK.MFR_NO = w.MFR_NO;
                ctx.ENGMAKE.get(key::MAK_KEY1);
                if (!look_up(ctx, CS_MAK_DSP)) {
                    back_to(4);
                    break;
                }
                w.MFR_NO = ctx.MAK.MFR_NO;
                w.MFR_NAME = ctx.MAK.MFR_NAME;
                message(ctx, 4);
                chosen_go_on(Maker);
                break;
            case 6:
                if (esc) {
                    message(ctx, 3);
                    form.select(Maker);
                }
                break;
            case Model:
                ctx.MOD.MODEL_NO = w.MODEL_NO;
                ctx.ENGMODL.get(key::MOD_KEY2);
                if (!look_up(ctx, CS_MOD_DSP)) {
                    back_to(6);
                    break;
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
                chosen_go_on(Model);
                break;
            case 8:
                if (esc) {
                    message(ctx, 4);
                    form.select(Model);
                }
                break;
            case Displacement:
                CS_MEM_DSP4(ctx);
                w.CID_VALUE = CALC_CID(ctx);
                CID_LU(ctx);
                if (w.CID_FOUND == 0) form.select(Model);  // the engine model is asked again
                message(ctx, 7);
                break;
            case 10:
                if (esc) {
                    message(ctx, 5);
                    form.select(Displacement);
                }
                break;
            case Lifter:
                GET_LIFT(ctx, form);
                if (ctx.rt.last_key() == key::Esc) {
                    message(ctx, 7);
                    form.select(10);
                } else if (ctx.PARM_CODE != 0) {
                    chosen_go_on(Lifter);
                }
                break;
            case 12:
                if (esc) {
                    message(ctx, 7);
                    form.select(Lifter);
                }
                break;
            case Weight:
                GET_WEIGHT(ctx);
                if (ctx.rt.last_key() == key::Reject) return;  // in the vehicle list
                if (w.VEH_WEIGHT == 0)
                    form.select(Weight);
                else
                    message(ctx, 6);
                break;
            case 14:
                if (esc) {
                    message(ctx, 9);
                    form.select(Weight);
                }
                break;
            case Usage:
                ctx.USE.USAGE_NO = w.USAGE_NO;
                ctx.USAGE.get(key::USE_KEY1);
                if (!look_up(ctx, CS_USE_DSP)) {
                    back_to(14);
                    break;
                }
                w.USAGE_NO = ctx.USE.USAGE_NO;
                USE_EDIT(ctx);
                chosen_go_on(Usage);
                break;
            case 16:
                if (esc) {
                    message(ctx, 6);
                    form.select(Usage);
                }
                break;
            case Tire: {
                const bool picked = GET_TIRE(ctx);
                if (ctx.rt.last_key() == key::Reject) return;  // in the tyre list
                if (ctx.TIRE_ERROR == 1) {
                    form.select(Tire);
                    break;
                }
                if (picked)
                    size_diameter = w.TIRE_DIAM;
                else if (double{w.TIRE_DIAM} != size_diameter)
                    w.TIRE_SIZE = "";
                message(ctx, 10);
                break;
            }
            case 18:
                if (esc) {
                    message(ctx, 8);
                    form.select(Tire);
                }
                break;
            case Gear:
                if (w.GEAR_RATIO == 0) w.GEAR_RATIO = ctx.CONFIG.CONFIG_GEAR_RATIO;
                ctx.TEST_RESULTS = "111111";
                CS_RPM_TEST(ctx);
                message(ctx, 11);
                break;
            case 20:
                if (esc) {
                    message(ctx, 10);
                    form.select(Gear);
                }
                break;
            case Trans:
                GET_TRANS(ctx, form);
                break;
            case 22:
                if (esc) {
                    message(ctx, 11);
                    form.select(Trans);
                }
                break;
            case Stall:
                if (w.STALL_RPM == 0) w.STALL_RPM = ctx.CONFIG.CONFIG_STALL_RPM;
                message(ctx, 12);
                break;
            case 24:
                if (esc)
                    form.select(22);  // two fields back: the stall speed is skipped
                else
                    retest(ctx, ctx.TEST_RESULTS.RES_STALL, CS_STAL_TEST);
                break;
            case Carb:
                GET_CARB(ctx, form);
                retest(ctx, ctx.TEST_RESULTS.RES_CARB, CS_CARB_TEST);
                if (ctx.PARM_CODE != 0) chosen_go_on(Carb);
                break;
            case 26:
                if (esc) {
                    message(ctx, 12);
                    form.select(Carb);
                }
                break;
            case Intake:
                GET_INTAKE(ctx, form);
                retest(ctx, ctx.TEST_RESULTS.RES_INTAKE, CS_INT_TEST);
                if (ctx.PARM_CODE != 0) chosen_go_on(Intake);
                break;
            case 28:
                if (esc) {
                    message(ctx, 13);
                    form.select(Intake);
                }
                break;
            case Comp:
                if (w.COMP_RATIO == 0) w.COMP_RATIO = ctx.CONFIG.CONFIG_COMP_RATIO;
                retest(ctx, ctx.TEST_RESULTS.RES_COMP, CS_COMP_TEST);
                message(ctx, 15);
                break;
            case 30:
                if (esc) {
                    message(ctx, 14);
                    form.select(Comp);
                }
                break;
            case Exhaust:
                GET_EXHAUST(ctx, form);
                retest(ctx, ctx.TEST_RESULTS.RES_EXHAUST, CS_EXH_TEST);
                if (ctx.PARM_CODE != 0) chosen_go_on(Exhaust);
                break;
            case 32:
                if (esc) {
                    message(ctx, 15);
                    form.select(Exhaust);
                }
                break;
            case AskOk:
                if (esc) {
                    form.select(32);
                    break;
                }
                CS_ASK_OK(ctx);
                if (ctx.rt.last_key() == key::Reject) return;  // as everywhere on the worksheet
                if (ctx.YES_NO == "YES") {
                    message(ctx, 18);
                    chosen_go_on(AskOk);
                } else {
                    message(ctx, 2);
                    form.select(YearMake);
                }
                break;
            case Mail: {
                // Only an Esc in the mailing-list question itself brings it back (field
                // 35); a key left over from before is spent here, as a new screen would.
                ctx.rt.set_last_key(key::None);
                const std::int16_t saved = ctx.ACTION;
                ctx.ACTION = 1;
                if (ctx.CONFIG.CONFIG_ASK_MAIL == 1) CS_GET_MAIL(ctx);
                ctx.ACTION = saved;
                message(ctx, 19);
                form.select(Recommend);
                break;
            }
            case Recommend:
                if (esc) {
                    form.select(Mail);
                    break;
                }
                recommend(ctx);
                message(ctx, 20);
                break;
            case Repeat:
                if (esc) {
                    form.select(Recommend);
                    break;
                }
                CS_REPEAT(ctx);
                if (ctx.rt.last_key() == key::Reject) return;
                if (ctx.YES_NO == "NO") {
                    CLR_CALCS(ctx);
                    form.select(End);
                } else {
                    message(ctx, 2);
                    form.select(YearMake);
                }
                break;
            case End:
                ctx.ACTION = 0;
                return;
        }
    }
}

}  // namespace rs
