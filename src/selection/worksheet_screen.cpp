/*
 * Lays out the cam selection worksheet on a form and supplies its help text. Frame and labels come
 * first, then the display fields, then the input fields, bound to members of the context that the
 * worksheet's actions fill. An input field's place in the declaration order is the number by which
 * the actions find it and send input back to it. The help box and the help window's lines both
 * draw on the four lines of MSG7_TEXT.
 */
#include "selection/worksheet_screen.h"

#include "data/context.h"
#include "data/procedures.h"
#include "runtime/form.h"

namespace rs {

void declare_worksheet(Form& f, Context& ctx) {
    WorksheetGroup& w = ctx.WORKSHEET;
    // The numbers of the box depend on each other. It covers rows 4 to 7 and columns 4 to 76, so
    // the 71-character message lines from column 5 leave one column free on each side, and the
    // shadow falls in column 77 and along row 8. Moving the box means moving all of these.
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
        "Vehicle Year and Make:", "Engine Manufacturer  :", "Engine Model         :",
        "Displacement         :", "Lifter Type          :", "Vehicle Weight       :",
        "Intended Usage       :", "Tire Diam.           :", "Gear Ratio           :",
        "RPM @ 60 mph         :", "Transmission Type    :", "Converter Stall RPM  :",
        "Carburetor           :", "Intake               :", "Compression Ratio    :",
        "Exhaust              :",
    };
    // Label i lands on row 9 + i, so the order of the array must follow the rows of the fields:
    // "Tire Diam." is i = 7 and stands on row 16, where TIRE_DIAM is entered. The 16 repeats the
    // array's length by hand.
    for (int i = 0; i < 16; ++i) f.text(9 + i, 4, labels[i]);
    // The F9 text fills columns 56 to 76, the gap left between the two pieces of the bottom
    // border.
    f.text(17, 34, ": 1").text(23, 34, ": 1").text(25, 56, "F9 = Utility Programs");

    // Display-only fields.
    f.show(4, 5, Picture::string(71), ctx.MSG7_TEXT.MSG7_LINE1);
    f.show(5, 5, Picture::string(71), ctx.MSG7_TEXT.MSG7_LINE2);
    f.show(6, 5, Picture::string(71), ctx.MSG7_TEXT.MSG7_LINE3);
    f.show(7, 5, Picture::string(71), ctx.MSG7_TEXT.MSG7_LINE4);
    f.show(10, 28, Picture::string(15), w.MFR_NAME, 0x1F);
    // Shown at the same position as placeholder 5, which is bound to the same MFR_NO; the model
    // and usage numbers are paired with fields 7 and 15 in the same way.
    f.show(10, 44, Picture::number("999"), w.MFR_NO, 0x77);
    f.show(11, 28, Picture::string(30), w.MODEL_NAME, 0x1F);
    f.show(11, 59, Picture::number("99"), w.MODEL_NO, 0x77);
    f.show(13, 28, Picture::string(25), w.LIFTER_DESC, 0x1F);
    f.show(15, 28, Picture::string(25), w.USAGE_DESC, 0x1F);
    f.show(15, 54, Picture::number("99"), w.USAGE_NO, 0x77);
    // Never typed in: CS_RPM_TEST works it out from the tyre diameter and gear ratio once the gear
    // ratio is answered.
    f.show(18, 28, Picture::number("zzzz9"), w.RPM_AT_60, 0x1F);
    f.show(19, 28, Picture::string(6), w.TRANS_TYPE, 0x1F);
    f.show(21, 28, Picture::string(25), w.CARB_DESC, 0x1F);
    f.show(22, 28, Picture::string(25), w.INTAKE_DESC, 0x1F);
    f.show(24, 28, Picture::string(25), w.EXHAUST_DESC, 0x1F);

    // Input fields, in input order (the numbers of WorksheetField).
    EntryOptions answer;
    answer.attr = 0x1F;
    answer.edit_attr = 0x4F;
    EntryOptions stop_digit;
    stop_digit.attr = stop_digit.edit_attr = 0x77;
    stop_digit.one_key = true;
    stop_digit.invisible = true;
    // A field inserted or removed here renumbers every field after it. WorksheetField, the action
    // and walk-back tables and the literal numbers passed to select must then change with it.
    f.placeholder(24, 53);                                             // 1
    f.entry(2, 3, Picture::number("9"), ctx.STOP_DIGIT, stop_digit);   // 2
    f.entry(9, 28, Picture::string(40), w.VEH_YEAR_MAKE, answer);      // 3
    f.trigger(9, 68, ctx.STOP_FIELD_1);                                // 4
    // The make is picked from a list, not typed. Leaving that list without a choice selects field
    // 4 with Esc as the last key, and field 4 then walks back to field 3.
    f.placeholder(10, 44, w.MFR_NO);                                   // 5
    f.trigger(10, 47, ctx.STOP_FIELD_2);                               // 6
    f.placeholder(11, 59, w.MODEL_NO);                                 // 7
    f.trigger(11, 61, ctx.STOP_FIELD_3);                               // 8
    f.entry(12, 28, Picture::number("zzz9"), w.DISPLACEMENT, answer);  // 9
    f.trigger(12, 33, ctx.STOP_FIELD_4);                               // 10
    f.trigger(13, 26, ctx.STOP_FIELD_5);                               // 11
    f.trigger(13, 54, ctx.STOP_FIELD_6);                               // 12
    f.entry(14, 28, Picture::number("zzzz9"), w.VEH_WEIGHT, answer);   // 13
    f.trigger(14, 34, ctx.STOP_FIELD_7);                               // 14
    f.placeholder(15, 54, w.USAGE_NO);                                 // 15
    f.trigger(15, 56, ctx.STOP_FIELD_8);                               // 16
    f.entry(16, 28, Picture::number("z9.99"), w.TIRE_DIAM, answer);    // 17
    f.trigger(16, 34, ctx.STOP_FIELD_9);                               // 18
    f.entry(17, 29, Picture::number("9.99"), w.GEAR_RATIO, answer);    // 19
    f.trigger(17, 37, ctx.STOP_FIELD_10);                              // 20
    f.trigger(19, 26, ctx.STOP_FIELD_11);                              // 21
    f.trigger(19, 35, ctx.STOP_FIELD_12);                              // 22
    f.entry(20, 28, Picture::number("zzzz9"), w.STALL_RPM, answer);    // 23
    // Has an action of its own: Esc selects field 22, passing over the stall speed, and any other
    // key runs the stall test.
    f.trigger(20, 34, ctx.STOP_FIELD_13);                              // 24
    f.trigger(21, 26, ctx.STOP_FIELD_14);                              // 25
    f.trigger(21, 54, ctx.STOP_FIELD_15);                              // 26
    f.trigger(22, 26, ctx.STOP_FIELD_16);                              // 27
    f.trigger(22, 54, ctx.STOP_FIELD_17);                              // 28
    f.entry(23, 28, Picture::number("z9.99"), w.COMP_RATIO, answer);   // 29
    f.trigger(23, 38, ctx.STOP_FIELD_18);                              // 30
    f.trigger(24, 26, ctx.STOP_FIELD_19);                              // 31
    f.trigger(24, 54, ctx.STOP_FIELD_20);                              // 32
    // Fields 33 to 36 hold no answers; they run the closing steps in order: the OK question, the
    // mailing list, the recommendation and the repeat question.
    f.trigger(24, 55, ctx.STOP_FIELD_21);                              // 33
    f.trigger(24, 56, ctx.STOP_FIELD_22);                              // 34
    f.trigger(24, 57, ctx.STOP_FIELD_23);                              // 35
    f.trigger(24, 58, ctx.STOP_FIELD_24);                              // 36
    f.placeholder(24, 59);                                             // 37
}

// Overwrites RET_VAL with the result of LOAD_MSG7, so a caller that still needs the old value must
// read it first.
void worksheet_message(Context& ctx, std::int16_t n) { ctx.RET_VAL = LOAD_MSG7(ctx, n); }

std::vector<std::string> worksheet_help_lines(const Context& ctx) {
    std::vector<std::string> lines;
    for (const auto* l : {&ctx.MSG7_TEXT.MSG7_LINE1, &ctx.MSG7_TEXT.MSG7_LINE2,
                          &ctx.MSG7_TEXT.MSG7_LINE3, &ctx.MSG7_TEXT.MSG7_LINE4})
        lines.push_back(l->clip());
    // Only blank lines at the end go; one between two texts stays, so text, blank, text, blank
    // gives three lines. Four blank lines give an empty vector, hence the empty test before
    // back().
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
        lines.pop_back();
    return lines;
}

}  // namespace rs
