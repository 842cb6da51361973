// The calculator windows as the user sees them: each one cell for cell (frame, shadow,
// colours, labels, masks), and the form's keys: the result after the last input with
// input waiting at the prompt, Esc there back to the last input, Esc in the first
// input closing without computing, the accept key computing from the values shown and
// closing, a wrong key at the prompt beeping, a value typed in one calculator shown in
// the next, and the entries taking what their masks can show and nothing else.
#include <gtest/gtest.h>

#include <functional>

#include "calculators/calc_fixture.h"
#include "runtime/keys.h"

namespace rs {
namespace {

using testing::cells;
using testing::Shown;
using testing::TestProgram;
using testing::WindowView;

// Scripts a whole session of keys and probes in advance, then runs a calculator, which works
// through the script as it asks for input. A probe looks at the screen once the keys queued before
// it have been handled, so each test reads in the order a user would act, although the call that
// starts the calculator comes last. Figures typed and results worked out stay in the shared
// UTILITY group of the context, which is how one run affects the next. Every script has to end
// with keys that close the calculator.
const char* const kPrompt = "Press ESC to repeat or ENTER to return";

// Only queues the text and the Enter that ends the input; nothing is handled until the calculator
// is run. A test that wants to leave an input unfinished calls p.keys.type itself and adds another
// key.
void type(TestProgram& p, const std::string& text) {
    p.keys.type(text);
    p.keys.push(key::Enter);
}

// One row of the table below: which calculator to run, where its window lies and what it shows on
// opening with no figures entered yet.
struct CalculatorWindow {
    // Goes into the failure messages, since all windows are checked by the same loop and a line
    // number alone would not tell which one failed.
    const char* name;
    void (*run)(Context&);
    // Screen row and column of the top left corner, then height and width. Positions in the shown
    // list count from 1 inside this window, so window row 6 of a window at row 4 is screen row 9.
    Rect window;
    // Handed to the frame check unchanged. It is set only for the theoretical air flow window, so
    // a new row has to state it to match its own frame.
    bool corner_painted;
    // With input waiting in the first input, which shows the figure being edited (from
    // its first column, without the mask's leading blanks).
    std::vector<Shown> shown;
};

TEST(CalculatorWindows, EachIsDrawnCellForCell) {
    const std::string note = "( < 0 if recessed, 0 if flat)";
    const CalculatorWindow windows[] = {
        {"compression ratio", UP_COMPRATIO, {4, 14, 18, 54}, false,
         {{3, 14, "Compression Ratio Calculator", 0x2F},
          {6, 4, "Cylinder bore         :    ", 0x2F}, {6, 31, "0.000", 0x0F}, {6, 36, " inches", 0x2F},
          {7, 4, "Cylinder stroke       :   ", 0x2F}, {7, 30, " 0.000", 0x07}, {7, 37, "inches", 0x2F},
          {8, 4, "Head gasket thickness :"}, {8, 31, "0.000", 0x07}, {8, 37, "inches"},
          {9, 4, "Deck height           :"}, {9, 30, " 0.000", 0x07}, {9, 37, "inches"},
          {10, 4, "Head volume           :"}, {10, 28, "   0.00", 0x07}, {10, 37, "cc"},
          {11, 4, "Piston dome volume    :"}, {11, 28, "   0.00", 0x07}, {11, 37, "cc"},
          {12, 5, note, 0x2F},
          {15, 4, "Compression Ratio     :", 0x2F}, {15, 30, " 0.00", 0x0B}, {15, 35, ":1", 0x2F},
          {16, 9, kPrompt, 0x4E}}},
        {"cylinder volume", UP_CYLVOL, {4, 14, 18, 54}, false,
         {{3, 14, "Cylinder Volume Calculator"},
          {6, 4, "Cylinder bore         :"}, {6, 31, "0.000", 0x0F},
          {11, 4, "Piston dome volume    :"}, {11, 28, "   0.00", 0x07},
          {12, 5, note},
          {14, 4, "Cylinder Volume       :", 0x2F}, {14, 29, "  0.00", 0x0B}, {14, 35, "  cubic inches", 0x2F},
          {16, 3, "CTRL+ENTER to accept as shown", 0x2F}, {16, 38, "Press return", 0x4E}, {16, 50, "   ", 0x2F}}},
        {"engine displacement", UP_ENGVOL, {4, 14, 14, 54}, false,
         {{3, 13, "Engine Displacement Calculator"},
          {6, 7, "Cylinder bore      :"}, {6, 31, "0.000", 0x0F}, {6, 37, "inches"},
          {7, 7, "Cylinder stroke    :"}, {7, 30, " 0.000", 0x07}, {7, 37, "inches"},
          {8, 7, "No. of Cylinders   :"}, {8, 30, "00", 0x07}, {8, 32, "      ", 0x2F},
          {11, 7, "Displacement       :"}, {11, 28, "   0", 0x0B}, {11, 34, "cubic inches", 0x2F},
          {12, 8, kPrompt, 0x4E}}},
        {"rpm at speed", [](Context& c) { UP_RPM(c); }, {4, 14, 15, 54}, false,
         {{3, 17, "Calculate RPM @ Speed"},
          {6, 10, "Speed           :"}, {6, 30, "0  ", 0x0F}, {6, 38, "MPH"},
          {7, 10, "Rear end ratio  :"}, {7, 32, "0.00", 0x07}, {7, 37, ": 1"},
          {8, 10, "Tire diameter   :"}, {8, 31, " 0.00", 0x07}, {8, 38, "inches"},
          {11, 10, "RPM             :"}, {11, 28, "    0", 0x0B},
          {12, 10, "(Assumes final trans. ratio 1:1)"},
          {13, 10, kPrompt, 0x4E}}},
        {"effective ratio", UP_EFRATIO, {4, 14, 18, 54}, false,
         {{3, 15, "Calculate Effective Ratio"},
          {6, 6, "Current tire diameter :"}, {6, 31, "0.00 ", 0x0F}, {6, 38, "inches"},
          {7, 6, "Rear end ratio        :"}, {7, 32, "0.00", 0x07}, {7, 37, ": 1"},
          {8, 6, "New tire diameter     :"}, {8, 31, " 0.00", 0x07}, {8, 38, "inches"},
          {10, 6, std::string(44, ' '), 0x2F}, {14, 6, std::string(44, ' '), 0x2F},
          {16, 10, kPrompt, 0x4E}}},
        {"theoretical air flow", UP_THEAIR, {2, 14, 19, 54}, true,
         {{3, 12, "Theoretical Air Flow Calculator"},
          {6, 3, "Cylinder volume        :"}, {6, 30, "0.00  ", 0x0F}, {6, 37, "inches"},
          {7, 3, "(Press F9 to calculate)"},
          {8, 3, "Number of Cyls.        :"}, {8, 31, "00", 0x07},
          {10, 3, "Theoretical Air Flow"},
          {11, 10, "@ 1000 rpm      :"}, {11, 29, "     0.00", 0x0B}, {11, 39, "cfm"},
          {12, 10, "@ 2000 rpm      :"}, {13, 10, "@ 3000 rpm      :"}, {14, 10, "@ 4000 rpm      :"},
          {15, 10, "@ 5000 rpm      :"}, {15, 29, "     0.00", 0x0B}, {15, 39, "cfm"},
          {17, 9, kPrompt, 0x4E}}},
        {"quarter-mile ET", UP_ET, {4, 14, 15, 54}, false,
         {{3, 17, "Calculate 1/4 Mile ET"},
          {6, 13, "Vehicle weight    :"}, {6, 34, "0    ", 0x0F},
          {7, 13, "Maximum HP        :"}, {7, 35, "   0", 0x07},
          {9, 6, "1/4 mile ET (approx.)    :"}, {9, 36, "  0.00", 0x0B}, {9, 43, "secs"},
          {10, 6, "Speed at end of 1/4 mile :"}, {10, 36, "  0.00", 0x0B}, {10, 43, "mph"},
          {13, 10, kPrompt, 0x4E}}},
        {"carburettor size", UP_CARB, {5, 14, 15, 55}, false,
         {{3, 15, "Calculate Carburetor Size"},
          {6, 6, "Engine displacement  :"}, {6, 31, "0   ", 0x0F},
          {7, 6, "Maximum engine RPM   :"}, {7, 30, "    0", 0x07},
          {9, 33, "┌─", 0x2E}, {9, 35, "1", 0x2F}, {9, 37, "Street", 0x2F},
          {10, 6, "Application          :"}, {10, 32, "─┼─", 0x2E}, {10, 35, "2"}, {10, 37, "High Performance"},
          {11, 33, "└─", 0x2E}, {11, 35, "3"}, {11, 37, "All Out Race"},
          {12, 30, "  ", 0x2F},
          {13, 6, "Carburetor Size      :"}, {13, 30, "   0", 0x0B}, {13, 36, "cfm"}}},
    };
    for (const CalculatorWindow& w : windows) {
        TestProgram p(false);
        Screen& s = p.rt.screen;
        testing::fill_beneath(s);
        const WindowView v{s, w.window};
        p.keys.probe([&] {
            testing::expect_calculator_frame(v, w.corner_painted);
            testing::expect_shown(v, w.shown, w.name);
            EXPECT_TRUE(s.cursor_visible()) << w.name;
            EXPECT_EQ(s.cursor_row(), w.window.row + 5) << w.name << ": the cursor in the first input";
        });
        p.keys.push(key::Esc);
        w.run(p.ctx);
        EXPECT_EQ(s.open_windows(), 0) << w.name;
        EXPECT_TRUE(v.beneath(6, 10)) << w.name << ": the screen beneath is back";
    }
}

// The compression ratio calculator worked through as the catalogue's example.
TEST(CalculatorForm, ResultAfterTheLastInputThenThePromptsKeys) {
    TestProgram p;
    Context& ctx = p.ctx;
    Screen& s = p.rt.screen;
    const WindowView v{s, {4, 14, 18, 54}};
    // Bore, stroke, gasket, deck, head volume and dome follow in the order of the inputs on
    // screen. The dome is held back until after the next probe, to catch the moment before the
    // result.
    type(p, "4");
    type(p, "3.48");
    type(p, ".04");
    type(p, ".02");
    type(p, "64");
    p.keys.probe([&] { EXPECT_EQ(v.at(15, 30, 5), " 0.00") << "nothing computed before the last input"; });
    type(p, "5");
    p.keys.probe([&] {
        EXPECT_EQ(v.at(15, 30, 5), "11.06");  // 48.09 / 4.35
        EXPECT_EQ(v.attr_at(15, 30), 0x0B);
        EXPECT_EQ(v.at(11, 28, 7), "   5.00");
        EXPECT_FALSE(s.cursor_visible()) << "input waits at the prompt";
        EXPECT_EQ(s.bells(), 0);
    });
    // F2 has no meaning at the prompt. The bell count was 0 in the probe before, so the 1 below
    // belongs to this key.
    p.keys.push(key::F2);
    p.keys.probe([&] {
        EXPECT_EQ(s.bells(), 1) << "a wrong key at the prompt beeps";
        EXPECT_FALSE(s.cursor_visible());
    });
    p.keys.push(key::Esc);
    p.keys.probe([&] {
        EXPECT_TRUE(s.cursor_visible()) << "Esc at the prompt goes back to the last input";
        // The dome input is on window row 11 and starts in window column 28; the window begins at
        // row 4 and column 14, which gives screen row 14 and column 41.
        EXPECT_EQ(s.cursor_row(), 4 + 10);
        EXPECT_EQ(s.cursor_col(), 14 + 27);
    });
    // Typing replaces the 5.00 in the input instead of adding to it. A negative dome enlarges the
    // chamber: 4.35 grows to 5.03 and the total from 48.09 to 48.76, so the ratio drops.
    type(p, "-6");  // a recessed dome
    p.keys.probe([&] {
        EXPECT_EQ(v.at(11, 28, 7), "-  6.00");
        EXPECT_EQ(v.at(15, 30, 5), " 9.69");  // 48.76 / 5.03
    });
    p.keys.push(key::Enter);
    // A value other than 0, so that the 0 expected afterwards must have been set by the
    // calculator.
    ctx.ACTION = 3;
    UP_COMPRATIO(ctx);
    EXPECT_EQ(ctx.ACTION, 0) << "Enter at the prompt is the normal way out";
    // The stored ratio is the quotient of the two volumes as rounded to two decimals, and is not
    // itself cut to the two decimals on screen: 48.76 / 5.03 is about 9.694 while the field shows
    // 9.69.
    EXPECT_DOUBLE_EQ(ctx.UTILITY.UT_COMP_RATIO, 48.76 / 5.03);
    EXPECT_EQ(s.open_windows(), 0);
}

TEST(CalculatorForm, EscInTheFirstInputClosesWithoutComputingAndTheAcceptKeyComputesAndCloses) {
    TestProgram p;
    Context& ctx = p.ctx;
    UtilityGroup& ut = ctx.UTILITY;
    // The same engine as in the test above, set directly, so the expected ratio is again 48.09 /
    // 4.35 without typing anything.
    ut.UT_BORE = 4.000;
    ut.UT_STROKE = 3.480;
    ut.UT_GASKET = 0.040;
    ut.UT_DECK = 0.020;
    ut.UT_HEAD_CC = 64.00;
    ut.UT_DOME_CC = 5.00;
    const WindowView v{p.rt.screen, {4, 14, 18, 54}};

    // The first of three runs on the same context. Each run uses up its own keys before the next
    // ones are queued, and the ratio left by one is what the next starts from.
    p.keys.push(key::Esc);
    ctx.ACTION = 3;
    UP_COMPRATIO(ctx);
    EXPECT_EQ(ut.UT_COMP_RATIO, 0.0);
    EXPECT_EQ(ctx.ACTION, 3) << "Esc leaves ACTION as it was";

    // Pressed in the first input with no other input visited, so the calculation has to take all
    // six figures from the presets. ACTION is still 3 from the run before, which makes the 0 below
    // meaningful.
    p.keys.push(key::Accept);
    UP_COMPRATIO(ctx);
    EXPECT_DOUBLE_EQ(ut.UT_COMP_RATIO, 48.09 / 4.35) << "computed from the values shown";
    EXPECT_EQ(ctx.ACTION, 0);

    p.keys.probe([&] { EXPECT_EQ(v.at(15, 30, 5), "11.06") << "opening again shows the new ratio"; });
    // Closes the third run from the first input; the window count shows that nothing stays open.
    p.keys.push(key::Reject);
    UP_COMPRATIO(ctx);
    EXPECT_EQ(p.rt.screen.open_windows(), 0);
}

TEST(CalculatorForm, AValueTypedInOneCalculatorIsShownInTheNext) {
    TestProgram p;
    Context& ctx = p.ctx;
    const WindowView v{p.rt.screen, {4, 14, 14, 54}};
    // Enter has already taken the bore when Reject closes the calculator from the second input, so
    // 4.125 is kept although no ratio was computed.
    type(p, "4.125");
    p.keys.push(key::Reject);
    UP_COMPRATIO(ctx);

    p.keys.probe([&] { EXPECT_EQ(v.at(6, 31, 5), "4.125"); });
    // Enter alone keeps the bore as shown. The displacement is then worked out from 4.125, 3.5 and
    // 8 cylinders.
    p.keys.push(key::Enter);
    type(p, "3.5");
    type(p, "8");
    p.keys.probe([&] {
        EXPECT_EQ(v.at(8, 30, 2), "08") << "eight cylinders";
        EXPECT_EQ(v.at(11, 28, 4), " 374");  // 374.2
    });
    p.keys.push(key::Enter);
    UP_ENGVOL(ctx);
    // The variable holds the whole number that the field showed, not 374.2.
    EXPECT_EQ(ctx.UTILITY.UT_DISPLACEMENT, 374);

    // The cylinder volume window is 18 rows high, the displacement window 14, hence a second view.
    // Both figures come from the other two calculators: the bore from the first, the stroke from
    // the second.
    const WindowView cyl{p.rt.screen, {4, 14, 18, 54}};
    p.keys.probe([&] {
        EXPECT_EQ(cyl.at(6, 31, 5), "4.125");
        EXPECT_EQ(cyl.at(7, 30, 6), " 3.500");
    });
    p.keys.push(key::Esc);
    UP_CYLVOL(ctx);
}

TEST(CalculatorForm, EntriesTakeWhatTheirMasksCanShowAndNothingElse) {
    TestProgram p;
    Context& ctx = p.ctx;
    const WindowView v{p.rt.screen, {4, 14, 18, 54}};
    const struct {
        const char* keys;
        int row, col;
        const char* shown;
    } inputs[] = {
        {"-12.5", 6, 31, "1.500"},     // no sign, one whole digit: "-" and "2" beep
        {"12.5", 7, 30, "12.500"},
        {".0405", 8, 31, "0.040"},     // three decimals: "5" beeps
        {"-.02", 9, 30, "-0.020"},     // a piston above the deck, typed with a leading "-"
        {"12345.6", 10, 28, "1234.60"},  // four whole digits: "5" beeps
        {"-12.5-", 11, 28, "- 12.50"},   // the sign only in front: the last "-" beeps
    };
    // Every line is followed by Enter, so the six inputs are done in turn and the probe finds the
    // script at the prompt with all fields back in their full masks.
    for (const auto& in : inputs) type(p, in.keys);
    p.keys.probe([&] {
        for (const auto& in : inputs) EXPECT_EQ(v.at(in.row, in.col, static_cast<int>(std::string(in.shown).size())), in.shown);
        // One for each refused key: "-" and "2" in the bore, "5" in the gasket, "5" in the head
        // volume and the closing "-" in the dome. A refused key leaves the rest of the figure to
        // be typed on.
        EXPECT_EQ(p.rt.screen.bells(), 5);
    });
    p.keys.push(key::Reject);
    UP_COMPRATIO(ctx);
    // The scaled value counts the last decimal place: thousandths for the deck, so -0.020 is -20,
    // and hundredths for the dome, so -12.50 is -1250.
    EXPECT_EQ(ctx.UTILITY.UT_DECK.scaled, -20);
    EXPECT_EQ(ctx.UTILITY.UT_DOME_CC.scaled, -1250);
}

TEST(CalculatorForm, AFigureTheVariableCannotHoldIsRefused) {
    TestProgram p;
    Context& ctx = p.ctx;
    const WindowView v{p.rt.screen, {5, 14, 15, 55}};
    type(p, "300");
    type(p, "40000");  // five digits on screen, but the maximum rpm is a 16-bit number
    p.keys.probe([&] {
        EXPECT_EQ(p.rt.screen.bells(), 1);
        EXPECT_TRUE(p.rt.screen.cursor_visible()) << "still in the rpm";
        EXPECT_EQ(v.at(7, 30, 5), "40000") << "what was typed stays";
    });
    // Editing goes on from the refused figure: taking off the last digit of 40000 leaves 4000,
    // which is below the 16-bit limit of 32767.
    p.keys.push(key::Backspace);
    p.keys.push(key::Enter);  // 4000
    p.keys.probe([&] { EXPECT_FALSE(p.rt.screen.cursor_visible()) << "on the applications"; });
    p.keys.push(key::Reject);
    UP_CARB(ctx);
    EXPECT_EQ(ctx.UTILITY.UT_MAX_RPM, 4000);
}

// The accept key takes every value as shown: a figure the variable cannot hold is
// refused there as Enter refuses it, and is neither dropped nor worked with.
TEST(CalculatorForm, TheAcceptKeyRefusesAFigureTheVariableCannotHold) {
    TestProgram p;
    Context& ctx = p.ctx;
    const WindowView v{p.rt.screen, {5, 14, 15, 55}};
    // An earlier rpm that would give itself away: had the refused 40000 been dropped in its
    // favour, the size would come out as 5760 x 300 / 3456 x 0.85 = 425.
    ctx.UTILITY.UT_MAX_RPM = 5760;
    type(p, "300");
    // Typed without Enter, so the accept key meets a figure still being edited and has to check it
    // itself.
    p.keys.type("40000");
    p.keys.push(key::Accept);
    p.keys.probe([&] {
        EXPECT_EQ(p.rt.screen.bells(), 1);
        EXPECT_TRUE(p.rt.screen.cursor_visible()) << "still in the rpm";
        EXPECT_EQ(v.at(7, 30, 5), "40000") << "what was typed stays";
        EXPECT_EQ(v.at(13, 30, 4), "   0") << "no size worked out";
        EXPECT_EQ(p.rt.screen.open_windows(), 1) << "no message panel";
    });
    p.keys.push(key::Backspace);
    p.keys.push(key::Accept);  // 4000, street
    p.keys.probe([&] {
        EXPECT_EQ(v.at(13, 30, 4), " 295");  // 4000 x 300 / 3456 x 0.85
        EXPECT_EQ(p.rt.screen.open_windows(), 2) << "the message panel";
    });
    // One Enter at the panel closes the panel and the calculator together.
    p.keys.push(key::Enter);
    UP_CARB(ctx);
    EXPECT_EQ(ctx.UTILITY.UT_MAX_RPM, 4000);
    EXPECT_EQ(ctx.UTILITY.UT_CARB_CFM, 295);
}

// A result too large for its variable shows as asterisks, as one too large for its
// field does, and goes nowhere (the variable holds 0, and so does the worksheet); a
// result that cannot be worked out still shows as 0. The next figure that fits shows
// again.
TEST(CalculatorForm, AResultTooLargeForItsVariableShowsAsAsterisks) {
    struct Case {
        const char* name;
        void (*run)(Context&);
        Rect window;
        std::vector<std::string> figures;  // typed, each with Enter
        int row, col;                      // the result field
        std::string shown;
        std::vector<std::string> again;    // typed after Esc at the prompt (the last input again)
        std::string shown_again;
    };
    const Case cases[] = {
        {"displacement beyond 32767", UP_ENGVOL, {4, 14, 14, 54}, {"9.999", "99.999", "99"}, 11, 28, "****",
         {"8"}, "****"},  // 62813 cubic inches: still more than 32767
        {"displacement too large for the field only (15705)", UP_ENGVOL, {4, 14, 14, 54}, {"9.999", "99.999", "2"}, 11, 28,
         "****", {"0"}, "   0"},
        {"rpm beyond 32767", [](Context& c) { UP_RPM(c); }, {4, 14, 15, 54}, {"999", "9.99", "21.01"}, 11, 28, "*****", {"30"},
         "*****"},  // 111,887 rpm
        {"rpm that fits", [](Context& c) { UP_RPM(c); }, {4, 14, 15, 54}, {"100", "2", "30"}, 11, 28, " 2241", {"22.5"}, " 2988"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram p;
        Context& ctx = p.ctx;
        testing::load_calc_catalogue(ctx);
        const WindowView v{p.rt.screen, c.window};
        for (const std::string& f : c.figures) type(p, f);
        p.keys.probe([&] {
            EXPECT_EQ(v.at(c.row, c.col, static_cast<int>(c.shown.size())), c.shown);
            EXPECT_EQ(v.attr_at(c.row, c.col), 0x0B);
        });
        p.keys.push(key::Esc);
        for (const std::string& f : c.again) type(p, f);
        p.keys.probe([&] {
            EXPECT_EQ(v.at(c.row, c.col, static_cast<int>(c.shown_again.size())), c.shown_again);
        });
        p.keys.push(key::Enter);
        c.run(ctx);
    }
}

TEST(CalculatorForm, ATooLargeResultGoesNowhereAndClearingTheValuesClearsItsAsterisks) {
    TestProgram p;
    Context& ctx = p.ctx;
    const WindowView v{p.rt.screen, {4, 14, 14, 54}};
    ctx.FROM_WORKSHEET = 1;
    ctx.WORKSHEET.DISPLACEMENT = 0;  // would take any displacement over
    type(p, "9.999");
    type(p, "99.999");
    type(p, "99");
    p.keys.push(key::Enter);
    UP_ENGVOL(ctx);
    EXPECT_EQ(ctx.UTILITY.UT_DISPLACEMENT, 0);
    EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 0) << "a figure too large to hold is no displacement";
    EXPECT_TRUE(ctx.TOO_LARGE.UT_DISPLACEMENT);
    // Opened again the field still shows it was too large; cleared, it shows 0.
    p.keys.probe([&] { EXPECT_EQ(v.at(11, 28, 4), "****"); });
    p.keys.push(key::Esc);
    UP_ENGVOL(ctx);
    CLR_CALCS(ctx);
    p.keys.probe([&] { EXPECT_EQ(v.at(11, 28, 4), "   0"); });
    p.keys.push(key::Esc);
    UP_ENGVOL(ctx);
}

}  // namespace
}  // namespace rs
