// The calculators that open lists, pop-ups and the message panel: the rpm and effective
// ratio calculators with the tyre list and the tyre pop-up, the ET calculator with the
// vehicle list, the air flow calculator with the cylinder volume calculator, the
// carburettor calculator with its applications and the panel, the cam timing
// calculator with the panel, and the displacement pop-up, each as the user sees it.
#include <gtest/gtest.h>

#include "calculators/calc_fixture.h"
#include "runtime/keys.h"

namespace rs {
namespace {

using testing::attr;
using testing::cells;
using testing::repeat;
using testing::Shown;
using testing::TestProgram;
using testing::WindowView;

// Queues a figure and the Enter that ends its input. Nothing is read yet: the keys wait in order
// until the calculator is called at the end of the test, so each test lists its whole session
// first and runs it last.
void type(TestProgram& p, const std::string& text) {
    p.keys.type(text);
    p.keys.push(key::Enter);
}

// A message line of the effective ratio calculator: 44 characters.
std::string line(std::string text) {
    // Pads with blanks to the full 44 columns, so a comparison also proves that no tail of a
    // longer, earlier message is left in the row. A longer text would be cut to 44.
    text.resize(44, ' ');
    return text;
}

// Recognises the open tyre list by its heading at a fixed place on the screen, row 13 from column
// 54. The position is absolute, so it does not depend on which calculator opened the list.
bool tyre_types_shown(const Screen& s) { return cells(s, 13, 54, 10) == "Tire Types"; }

// Covers the whole way through the list: refused diameter, list left without a choice, the same
// diameter refused again, and at last a tyre chosen. The result must stay 0 until a diameter
// within the limits is there.
TEST(RpmCalculator, ATyreOutsideTheLimitsOpensTheTyreListAndLeavingItComputesNothing) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_calc_catalogue(ctx);
    Screen& s = p.rt.screen;
    // The view counts rows and columns from 1 inside the window, whose top left cell is row 4,
    // column 14 of the screen. View row 8 is therefore screen row 4 + 7 = 11, the form in which
    // the cursor rows are written below.
    const WindowView v{s, {4, 14, 15, 54}};
    type(p, "60");
    type(p, "3.08");
    type(p, "36");  // the upper limit itself is refused
    // A probe is queued among the keys and runs when the calculator reaches that place in the
    // script, not here. It sees the screen as the keys before it left it, and what it captures by
    // reference must live until the run is over.
    p.keys.probe([&] { EXPECT_TRUE(tyre_types_shown(s)); });
    p.keys.push(key::Esc);  // no tyre type: the list closes
    p.keys.probe([&] {
        EXPECT_TRUE(s.cursor_visible()) << "back on the tyre diameter";
        EXPECT_EQ(s.cursor_row(), 4 + 7);
        EXPECT_EQ(v.at(11, 28, 5), "    0") << "no rpm";
        EXPECT_EQ(ctx.ACTION, 3) << "ACTION as it was, also after no choice";
    });
    p.keys.push(key::Enter);  // 36.00 again
    p.keys.probe([&] { EXPECT_TRUE(tyre_types_shown(s)); });
    // The letter picks the tyre type without an Enter; one pushed here would go on to the list of
    // tyres and choose from it.
    p.keys.type("M");
    p.keys.probe([&] {
        EXPECT_EQ(cells(s, 12, 54, 10), "P215/65R15");
        EXPECT_EQ(cells(s, 13, 54, 10), "P245/60R15");
        EXPECT_EQ(attr(s, 13, 54), 0x1F) << "the bar on the tyre read last";
    });
    p.keys.push(key::Up);
    p.keys.push(key::Enter);  // 26.00 inches
    // The chosen tyre goes straight into the calculation, with no second Enter on the diameter.
    // The hidden cursor shows that the calculator has moved on from the inputs to its closing
    // prompt.
    p.keys.probe([&] {
        EXPECT_EQ(v.at(8, 31, 5), "26.00");
        EXPECT_EQ(v.at(11, 28, 5), " 2390");  // 60 x 3.08 x 336.2 / 26
        EXPECT_FALSE(s.cursor_visible());
    });
    p.keys.push(key::Enter);
    // Set before the run although it stands after the probes: they execute inside UP_RPM, and the
    // one after the first Esc expects to find this 3 still there. A normal end then sets ACTION to
    // 0.
    ctx.ACTION = 3;
    UP_RPM(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.UTILITY.UT_RPM, 2390);
}

// A diameter refused and the tyre list left without a choice: the diameter the result
// shown was worked out with comes back, never the refused one beside that result.
TEST(RpmCalculator, ARefusedTyreLeftInTheListGivesWayToTheDiameterTheRpmCameFrom) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_calc_catalogue(ctx);
    Screen& s = p.rt.screen;
    const WindowView v{s, {4, 14, 15, 54}};
    type(p, "60");
    type(p, "3.08");
    type(p, "26");
    p.keys.probe([&] { EXPECT_EQ(v.at(11, 28, 5), " 2390"); });
    p.keys.push(key::Esc);  // from the prompt back to the tyre
    // 40 lies above the 36.00 limit, so the list opens while the 2390 worked out with 26.00 is
    // still on the screen.
    type(p, "40");
    p.keys.probe([&] {
        EXPECT_TRUE(tyre_types_shown(s));
        EXPECT_EQ(v.at(8, 31, 5), "40.00") << "the refused diameter while the list is open";
    });
    p.keys.push(key::Esc);
    p.keys.probe([&] {
        EXPECT_EQ(s.cursor_row(), 4 + 7) << "back on the tyre diameter";
        EXPECT_EQ(v.at(8, 31, 5), "26.00");
        EXPECT_EQ(v.at(11, 28, 5), " 2390");
    });
    p.keys.push(key::Reject);
    UP_RPM(ctx);
    // The stored diameter is checked as well as the displayed one, since a field redrawn with
    // 26.00 over a stored 40 would pass the probes above.
    EXPECT_EQ(double{ctx.UTILITY.UT_TIRE_DIAM}, 26.0);
    EXPECT_EQ(ctx.UTILITY.UT_RPM, 2390);
}

// Here the unusable diameter comes out of the catalogue instead of the keyboard. Opening the list
// again would offer the same tyre, so this path ends in a pop-up that states the limits.
TEST(RpmCalculator, ATyreFromTheListOutsideTheLimitsShowsTheTyrePopUp) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_calc_catalogue(ctx);
    testing::add_tyre(ctx, "Slick 40", 40.00, "R");
    // Emptied after the tyre has been added, so that the run starts with default values in this
    // group.
    ctx.TIR = {};
    Screen& s = p.rt.screen;
    const WindowView v{s, {11, 20, 10, 43}};
    // With speed and ratio preset, the first two Enters just accept them and the third meets a
    // diameter of 0. The 1111 is a marker: a calculation with the 40 inch tyre would give 60 x
    // 4.10 x 336.2 / 40 = 2068, so an unchanged 1111 proves that none took place.
    ctx.UTILITY.UT_SPEED = 60;
    ctx.UTILITY.UT_GEAR_RATIO = 4.10;
    ctx.UTILITY.UT_RPM = 1111;
    p.keys.push(key::Enter);
    p.keys.push(key::Enter);
    p.keys.push(key::Enter);  // tyre 0.00
    p.keys.type("R");
    p.keys.push(key::Enter);  // the slick
    p.keys.probe([&] {
        testing::expect_shown(v, {
            {1, 23, "40.00", 0x0B},
            {2, 1, "┌" + repeat("─", 16) + "PROBLEM" + repeat("─", 17) + "┐", 0x4F},
            {3, 1, "│  The tire diameter entered is outside  │█", 0x4F},
            {4, 1, "│  the acceptable range for RevScout     │█"},
            {5, 1, "│  processing.  Tire diameter must be    │█"},
            {6, 1, "│         21.00 to 36.00 inches.         │█"},
            {7, 1, "│" + std::string(40, ' ') + "│█"},
            {8, 1, "│      Press <Enter> to continue.        │█"},
            {9, 1, "└" + repeat("─", 40) + "┘█"},
            {10, 3, repeat("█", 41)},
        }, "tyre pop-up");
        // Columns 11 and 20 hold the first digits of 21.00 and 36.00, which have a colour of their
        // own within the box; column 17, the "to" between them, keeps the colour of the box.
        EXPECT_EQ(v.attr_at(6, 11), 0x0B);
        EXPECT_EQ(v.attr_at(6, 20), 0x0B);
        EXPECT_EQ(v.attr_at(6, 17), 0x4F);
        EXPECT_EQ(v.at(1, 4, 17), "Tire diameter   :") << "row 1 shows the calculator beneath";
        EXPECT_EQ(v.attr_at(1, 22), 0x2F);
    });
    p.keys.push(key::Enter);  // closes the pop-up: no rpm
    p.keys.probe([&] { EXPECT_EQ(cells(s, 14, 41, 5), " 1111") << "the earlier rpm stays"; });
    p.keys.push(key::Reject);
    UP_RPM(ctx);
}

TEST(EffectiveRatioCalculator, TyreFromTheListThenTheFiveLines) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_calc_catalogue(ctx);
    Screen& s = p.rt.screen;
    const WindowView v{s, {4, 14, 18, 54}};
    // 50 is over the limit already in the first input, so the list opens before there is any ratio
    // or result.
    type(p, "50");
    p.keys.probe([&] { EXPECT_TRUE(tyre_types_shown(s)); });
    p.keys.type("M");
    p.keys.push(key::Up);
    p.keys.push(key::Enter);  // 26.00
    p.keys.probe([&] {
        EXPECT_EQ(v.at(6, 31, 5), "26.00") << "the list's diameter in the field";
        EXPECT_EQ(s.cursor_row(), 4 + 6) << "on to the ratio";
    });
    type(p, "3.55");
    type(p, "28");
    // The new tyre is the larger one, so the ratio falls by 26 / 28 x 3.55 = 3.296, shown as 3.30,
    // and the gear that makes up for it is 28 / 26 x 3.55 = 3.823, shown as 3.82.
    p.keys.probe([&] {
        testing::expect_shown(v, {
            {10, 6, line("The larger tire diameter has reduced your"), 0x2F},
            {11, 6, line("effective ratio to 3.30 : 1.")},
            {12, 6, line("To maintain your current performance and RPM")},
            {13, 6, line("levels, you will need to increase your gear")},
            {14, 6, line("ratio to approximately 3.82 : 1.")},
        }, "effective ratio");
    });
    p.keys.push(key::Esc);  // back to the new tyre
    // Equal tyres leave the ratio alone and need one line instead of five. The second row is
    // checked for blanks because the longer advice stood there a moment before.
    type(p, "26");
    p.keys.probe([&] {
        EXPECT_EQ(v.at(10, 6, 44), line("Your effective ratio is 3.55 : 1."));
        EXPECT_EQ(v.at(11, 6, 44), std::string(44, ' '));
    });
    p.keys.push(key::Enter);
    UP_EFRATIO(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
}

// Runs the same rule through both tyre inputs of this calculator, the new tyre first and then the
// current one, with one figure above the limits and one below.
TEST(EffectiveRatioCalculator, ARefusedTyreLeftInTheListGivesWayToTheOneBefore) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_calc_catalogue(ctx);
    Screen& s = p.rt.screen;
    const WindowView v{s, {4, 14, 18, 54}};
    type(p, "26");
    type(p, "3.55");
    type(p, "28");
    const std::string advice = line("The larger tire diameter has reduced your");
    p.keys.probe([&] { EXPECT_EQ(v.at(10, 6, 44), advice); });
    p.keys.push(key::Esc);  // from the prompt back to the new tyre
    type(p, "40");
    p.keys.probe([&] { EXPECT_TRUE(tyre_types_shown(s)); });
    p.keys.push(key::Esc);
    // Three things must agree after the list is left: the cursor is back in the input that was
    // refused, its earlier diameter is shown again, and the advice still belongs to the figures on
    // the screen.
    p.keys.probe([&] {
        EXPECT_EQ(s.cursor_row(), 4 + 7) << "back on the new tyre";
        EXPECT_EQ(v.at(8, 31, 5), "28.00");
        EXPECT_EQ(v.at(10, 6, 44), advice);
    });
    p.keys.push(key::Esc);  // back to the ratio
    p.keys.push(key::Esc);  // and to the current tyre
    // 12 is refused for being too small. The field must return to 26.00, its own earlier value,
    // and not to the 28.00 of the other tyre.
    type(p, "12");
    p.keys.probe([&] { EXPECT_TRUE(tyre_types_shown(s)); });
    p.keys.push(key::Esc);
    p.keys.probe([&] {
        EXPECT_EQ(s.cursor_row(), 4 + 5) << "back on the current tyre";
        EXPECT_EQ(v.at(6, 31, 5), "26.00");
        EXPECT_EQ(v.at(10, 6, 44), advice);
    });
    p.keys.push(key::Reject);
    UP_EFRATIO(ctx);
}

// A weight of 0 stands for "not known" and leads to the list. Leaving the list returns to the
// weight, so the second Enter meets the same 0 and opens it again.
TEST(EtCalculator, AWeightOf0OpensTheVehicleList) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_calc_catalogue(ctx);
    Screen& s = p.rt.screen;
    const WindowView v{s, {4, 14, 15, 54}};
    ctx.UTILITY.UT_ET = 9;  // from an earlier run: cleared when the calculator opens
    p.keys.probe([&] { EXPECT_EQ(v.at(9, 36, 6), "  0.00"); });
    p.keys.push(key::Enter);
    p.keys.probe([&] { EXPECT_EQ(cells(s, 16, 35, 12), "Vehicle Type"); });
    p.keys.push(key::Esc);
    p.keys.probe([&] {
        EXPECT_TRUE(s.cursor_visible()) << "back on the weight";
        EXPECT_EQ(s.cursor_row(), 4 + 5);
    });
    p.keys.push(key::Enter);
    p.keys.push(key::Down);
    p.keys.push(key::Enter);  // the mid-size coupe
    p.keys.probe([&] { EXPECT_EQ(v.at(6, 34, 5), " 3450"); });
    type(p, "300");
    // Both figures agree with the usual cube root rule: 3450 / 300 = 11.5, whose cube root is
    // 2.2572; 5.825 x 2.2572 = 13.15 seconds and 234 / 2.2572 = 103.67 miles an hour.
    p.keys.probe([&] {
        EXPECT_EQ(v.at(9, 36, 6), " 13.15");
        EXPECT_EQ(v.at(10, 36, 6), "103.67");
    });
    p.keys.push(key::Esc);  // back to the horsepower
    // The results of the earlier power must be wiped, not left beside a horsepower of 0 from which
    // no time can be worked out.
    type(p, "0");           // no horsepower: no time, no speed
    p.keys.probe([&] {
        EXPECT_EQ(v.at(9, 36, 6), "  0.00");
        EXPECT_EQ(v.at(10, 36, 6), "  0.00");
    });
    p.keys.push(key::Enter);
    UP_ET(ctx);
    EXPECT_EQ(ctx.UTILITY.UT_VEH_WEIGHT, 3450);
}

// The cylinder volume calculator can be entered in two ways: by accepting a volume of 0, where its
// result is carried back, and by F9 from another input, where that input must survive unchanged.
TEST(AirFlowCalculator, F9AndAVolumeOf0OpenTheCylinderVolumeCalculator) {
    TestProgram p;
    Context& ctx = p.ctx;
    Screen& s = p.rt.screen;
    const WindowView v{s, {2, 14, 19, 54}};
    // The second calculator's window covers much of the first, so each needs its own view; which
    // heading is found tells which of the two is on top.
    const WindowView cyl{s, {4, 14, 18, 54}};
    p.keys.push(key::Enter);  // volume 0
    p.keys.probe([&] { EXPECT_EQ(cyl.at(3, 14, 26), "Cylinder Volume Calculator"); });
    type(p, "4");
    type(p, "3.48");
    type(p, ".04");
    type(p, ".02");
    type(p, "64");
    type(p, "5");
    // The 4.000 bore has an area of 12.566 square inches; times 3.48 + .04 + .02 that is 44.485.
    // The 64 cc add 3.905 and the 5 cc take away 0.305, which leaves 48.085, shown as 48.09.
    p.keys.probe([&] { EXPECT_EQ(cyl.at(14, 29, 6), " 48.09"); });
    p.keys.push(key::Enter);  // "Press return"
    p.keys.probe([&] {
        EXPECT_EQ(v.at(3, 12, 31), "Theoretical Air Flow Calculator");
        EXPECT_EQ(v.at(6, 30, 6), " 48.09");
        EXPECT_EQ(s.cursor_row(), 2 + 7) << "on the cylinder count";
    });
    // Typed without Enter on purpose, so that F9 arrives while the field is still being edited.
    p.keys.type("8");
    p.keys.push(key::F9);
    p.keys.probe([&] { EXPECT_EQ(cyl.at(3, 14, 26), "Cylinder Volume Calculator"); });
    p.keys.push(key::Esc);  // closes it in its first input
    p.keys.probe([&] {
        EXPECT_EQ(s.cursor_row(), 2 + 7) << "back on the cylinder count";
        EXPECT_EQ(v.at(8, 31, 2), "8 ") << "as typed before F9, still being edited";
    });
    p.keys.push(key::Enter);
    // The half-typed 8 is accepted only now and becomes 08. The flow starts from the volume as
    // rounded to 48.09: the unrounded 48.085 would give 111.31 in the first row instead of 111.32.
    p.keys.probe([&] {
        testing::expect_shown(v, {
            {8, 31, "08", 0x07},
            {11, 29, "   111.32", 0x0B},  // 4 x 1000 x 48.09 / 1728
            {12, 29, "   222.64"},
            {13, 29, "   333.96"},
            {14, 29, "   445.28"},
            {15, 29, "   556.60"},
        }, "air flow");
    });
    p.keys.push(key::Enter);
    UP_THEAIR(ctx);
    EXPECT_EQ(ctx.UTILITY.UT_NO_CYLS, 8);
    EXPECT_EQ(ctx.ACTION, 0);
}

TEST(CarburettorCalculator, TheApplicationGivesTheSizeAndThePanelItsWayBack) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_calc_catalogue(ctx);
    Screen& s = p.rt.screen;
    const WindowView v{s, {5, 14, 15, 55}};
    // The message text is shared between calculators. A line left over from another one would
    // appear in this panel, so it is planted here and must be gone when the panel opens.
    ctx.MSG8_TEXT.MSG8_LINE2 = "left from the timing calculator";
    type(p, "300");
    type(p, "5760");
    p.keys.probe([&] {
        EXPECT_EQ(v.attr_at(9, 35), 0x1A) << "the bar on the first application";
        EXPECT_EQ(v.attr_at(10, 35), 0x2F);
    });
    p.keys.push(key::Enter);  // 1: street
    // 300 x 5760 / 3456 is 500 before the application counts; 425 is 0.85 of that for the street,
    // and the third application below makes it 550 with its factor of 1.1.
    p.keys.probe([&] {
        EXPECT_EQ(v.at(13, 30, 4), " 425");
        EXPECT_EQ(cells(s, 19, 5, 41), "Choose vacuum secondaries for heavy cars.");
        EXPECT_EQ(cells(s, 20, 5, 71), std::string(71, ' ')) << "cleared when the calculator opened";
        EXPECT_EQ(cells(s, 23, 22, 38), "Press ESC to repeat or ENTER to return");
    });
    p.keys.push(key::Esc);  // back to the applications
    p.keys.probe([&] { EXPECT_EQ(v.attr_at(9, 35), 0x1A); });
    p.keys.push(key::Down);
    p.keys.push(key::Down);
    p.keys.push(key::Enter);  // 3: all out race, factor 1.1
    p.keys.probe([&] {
        EXPECT_EQ(v.at(13, 30, 4), " 550");
        EXPECT_EQ(cells(s, 23, 22, 38), "Press ESC to repeat or ENTER to return");
    });
    // One Enter closes the panel and the calculator together, whereas Esc above closed only the
    // panel and led back to the applications.
    p.keys.push(key::Enter);
    UP_CARB(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.UTILITY.UT_CARB_APPL, "3");
    EXPECT_EQ(s.open_windows(), 0);
}

TEST(TimingCalculator, IsDrawnCellForCellAndShowsThePanelAfterTheTimingPoints) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_calc_catalogue(ctx);
    Screen& s = p.rt.screen;
    // Fills the screen with a known pattern before anything is drawn, so that the checks with
    // beneath can tell cells the windows left alone from cells they painted blank.
    testing::fill_beneath(s);
    const WindowView v{s, {2, 13, 18, 59}};
    const WindowView panel{s, {18, 2, 8, 77}};
    ctx.UTILITY.UT_TIMING.UT_INT_DUR = 250;  // from an earlier run: cleared on opening
    p.keys.probe([&] {
        testing::expect_shown(v, {
            {1, 1, "┌" + repeat("─", 56) + "┐", 0x2E},
            {2, 1, "│", 0x2E}, {2, 58, "│█"},
            {3, 1, "│" + std::string(17, ' ') + "Cam Timing Calculator", 0x2E},
            {4, 1, "├" + repeat("─", 56) + "┤█"},
            {6, 11, "Intake lobe duration    :", 0x2F}, {6, 39, "000", 0x0F}, {6, 43, "°", 0x2F},
            {7, 11, "Exhaust lobe duration   :"}, {7, 39, "000", 0x07}, {7, 43, "°"},
            {8, 11, "Lobe separation angle   :"}, {8, 39, "000", 0x07}, {8, 43, "°"},
            {9, 11, "Degrees of advance      :"}, {9, 39, "000", 0x07}, {9, 43, "°"},
            {10, 39, "  ", 0x2F},
            {11, 6, "Timing Points :"},
            {12, 6, "Intake  Opens ", 0x2F}, {12, 20, "  0.00", 0x0B}, {12, 26, " ° BTDC  Closes", 0x2F},
            {12, 42, "  0.00", 0x0B}, {12, 48, " ° ABDC", 0x2F},
            {13, 6, "Exhaust Opens"}, {13, 20, "  0.00", 0x0B}, {13, 27, "° BBDC  Closes"}, {13, 42, "  0.00"},
            {13, 49, "° ATDC"},
            {14, 6, "Intake  Centerline"}, {14, 26, "  0.00", 0x0B}, {14, 33, "°", 0x2F},
            {15, 6, "Exhaust Centerline"}, {15, 26, "  0.00"}, {15, 33, "°"},
            {16, 6, "Length of Overlap"}, {16, 26, "  0.00", 0x0B}, {16, 33, "°"},
            {17, 1, "└" + repeat("─", 56) + "┘█", 0x2E},
            {18, 3, std::string(56, ' ') + "█", 0x00},
        }, "timing calculator");
        // The shadow lies one row down and two columns to the right: it starts in row 2 of column
        // 59 and, below the frame, in column 3 of row 18. The corner cells it leaves out must
        // still show the pattern.
        for (int r = 2; r <= 17; ++r) EXPECT_EQ(v.attr_at(r, 59), 0x70) << "shadow row " << r;
        EXPECT_EQ(v.attr_at(18, 59), 0x00);
        EXPECT_TRUE(v.beneath(1, 59));
        EXPECT_TRUE(v.beneath(18, 1));
        EXPECT_TRUE(v.beneath(18, 2));
    });
    type(p, "270");
    type(p, "280");
    type(p, "110");
    type(p, "4");
    // Advance moves the intake centreline to 110 - 4 = 106 and the exhaust one to 114. Half of 270
    // is 135: opens 135 - 106 = 29, closes 135 + 106 - 180 = 61. Half of 280 is 140: opens 140 +
    // 114 - 180 = 74, closes 140 - 114 = 26. The overlap is 29 + 26 = 55.
    p.keys.probe([&] {
        testing::expect_shown(v, {
            {6, 39, "270", 0x07}, {9, 39, "004"},
            {12, 20, " 29.00", 0x0B}, {12, 42, " 61.00"},
            {13, 20, " 74.00"}, {13, 42, " 26.00"},
            {14, 26, "106.00"}, {15, 26, "114.00"}, {16, 26, " 55.00"},
        }, "timing points");
        EXPECT_FALSE(s.cursor_visible()) << "input waits, invisible, below the inputs";
        // This cell is screen row 19, column 5, to the left of the calculator's window, so only
        // the panel could have changed it.
        EXPECT_TRUE(panel.beneath(2, 4)) << "no panel yet";
        // ... and a prompt there says what it waits for, in the row it has to itself.
        testing::expect_shown(v, {{10, 1, "│" + std::string(9, ' '), 0x2E},
                                  {10, 11, "Press ENTER for the message", 0x4E},
                                  {10, 38, "  ", 0x2F}},
                              "the prompt below the inputs");
    });
    p.keys.push(key::Enter);
    p.keys.probe([&] {
        testing::expect_shown(panel, {
            {1, 1, "┌" + repeat("─", 74) + "┐", 0x2E},
            {2, 1, "│  ", 0x2E}, {2, 4, "Check timing points with a degree wheel.", 0x2F}, {2, 76, "│█"},
            {5, 1, "│"}, {5, 76, "│█"},
            {6, 1, "│"}, {6, 21, "Press ESC to repeat or ENTER to return", 0x4E}, {6, 59, " ", 0x2F}, {6, 76, "│█"},
            {7, 1, "└" + repeat("─", 74) + "┘", 0x2E}, {7, 77, " ", 0x00},
            {8, 3, std::string(75, ' '), 0x00},
        }, "message panel");
        for (int r = 2; r <= 6; ++r) EXPECT_EQ(panel.attr_at(r, 77), 0x70) << "shadow row " << r;
        EXPECT_TRUE(panel.beneath(1, 77));
        EXPECT_TRUE(panel.beneath(8, 1));
        EXPECT_TRUE(panel.beneath(8, 2));
        // The 29 blanks cover the 27 characters of the prompt and the two cells after it. Two
        // prompts at once would leave it unclear which one the next Enter answers.
        testing::expect_shown(v, {{10, 11, std::string(29, ' '), 0x2F}}, "no prompt while the panel waits");
    });
    p.keys.push(key::F2);
    p.keys.probe([&] {
        EXPECT_EQ(s.bells(), 1) << "a wrong key in the panel beeps";
        EXPECT_EQ(panel.at(6, 21, 5), "Press");
    });
    // Esc closes the panel and returns to the last input, not to the prompt, so a figure can be
    // changed and the timing points worked out again.
    p.keys.push(key::Esc);  // back to the degrees of advance
    p.keys.probe([&] {
        EXPECT_TRUE(panel.beneath(2, 4)) << "the panel is closed";
        EXPECT_TRUE(s.cursor_visible());
        EXPECT_EQ(s.cursor_row(), 2 + 8);
        testing::expect_shown(v, {{10, 11, std::string(29, ' '), 0x2F}}, "no prompt while a figure waits");
    });
    // With no advance the intake centreline falls on the lobe separation angle itself, 110
    // degrees.
    type(p, "0");
    p.keys.probe([&] { EXPECT_EQ(v.at(14, 26, 6), "110.00"); });
    p.keys.push(key::Enter);  // the panel again
    p.keys.push(key::Enter);  // closes panel and calculator
    UP_TIME(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(s.open_windows(), 0);
}

// Short durations turn the overlap negative: half of 200 is 100, and 100 - 112 = -12 for the
// intake opening and the exhaust closing alike, together -24. The intake still closes at 100 + 112
// - 180 = 32.
TEST(TimingCalculator, NegativeTimingPointsShowAMinusBeforeTheirFirstDigit) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_calc_catalogue(ctx);
    const WindowView v{p.rt.screen, {2, 13, 18, 59}};
    type(p, "200");
    type(p, "200");
    type(p, "112");
    type(p, "0");
    p.keys.probe([&] {
        EXPECT_EQ(v.at(12, 20, 6), "-12.00") << "intake opens 12 degrees after top dead centre";
        EXPECT_EQ(v.at(13, 42, 6), "-12.00");
        EXPECT_EQ(v.at(16, 26, 6), "-24.00");
        EXPECT_EQ(v.at(12, 42, 6), " 32.00");
    });
    // Four steps back from the prompt: advance, separation angle, exhaust duration, intake
    // duration. The three Enters further down accept the other figures as they stand.
    for (int i = 0; i < 4; ++i) p.keys.push(key::Esc);  // back to the intake duration
    type(p, "30");
    p.keys.push(key::Enter);
    p.keys.push(key::Enter);
    p.keys.push(key::Enter);
    // Half of 30 is 15, and 15 - 112 = -97, which just fills the six places as -97.00. The overlap
    // is -97 - 12 = -109; with its sign and two decimals it needs seven, so the field shows stars
    // instead of a figure with its sign or a digit cut off.
    p.keys.probe([&] {
        EXPECT_EQ(v.at(12, 20, 6), "-97.00");
        EXPECT_EQ(v.at(16, 26, 6), "******") << "-109 has no room for its sign";
    });
    p.keys.push(key::Reject);
    UP_TIME(ctx);
}

TEST(DisplacementProblem, FromTheWorksheetADisplacementOutsideTheModelsRangeIsReported) {
    TestProgram p;
    Context& ctx = p.ctx;
    Screen& s = p.rt.screen;
    testing::fill_beneath(s);
    const WindowView v{s, {14, 20, 10, 43}};
    // The range check belongs to the worksheet link, so the test sets up what the worksheet would
    // supply: the flag, its own displacement, and the displacements of the chosen model.
    ctx.FROM_WORKSHEET = 1;
    ctx.WORKSHEET.DISPLACEMENT = 350;
    // The smallest entry is the lower limit as it stands. The upper limit of 386 in the pop-up
    // agrees with the largest entry plus a tenth: 351 x 1.1 = 386.1.
    ctx.WORKSHEET.DISP_LIST = {302, 351};
    type(p, "4");
    type(p, "4");
    // A 4 inch bore and a 4 inch stroke in 8 cylinders: 12.566 x 4 x 8 = 402.1, shown as 402 and
    // above the limit of 386.
    type(p, "8");  // 402
    p.keys.probe([&] {
        EXPECT_EQ(cells(s, 14, 20, 25), "Displacement       :  402") << "the figure falls on the result field";
        EXPECT_EQ(attr(s, 14, 41), 0x0B);
        testing::expect_shown(v, {
            {2, 1, "┌" + repeat("─", 16) + "PROBLEM" + repeat("─", 17) + "┐", 0x4F},
            {3, 1, "│  The displacement calculated is not    │█", 0x4F},
            {4, 1, "│  within the acceptable range for the   │█"},
            {5, 1, "│  engine model selected.  Displacement  │█"},
            {6, 1, "│  must be  302 to  386 cubic inches.    │█"},
            {8, 1, "│      Press <Enter> to continue.        │█"},
            {9, 1, "└" + repeat("─", 40) + "┘█"},
            {10, 3, repeat("█", 41)},
        }, "displacement pop-up");
        // Each limit has four places, and columns 12 and 20 are the blanks in front of 302 and
        // 386. They carry the colour of the figures because the whole field is painted, not just
        // its digits.
        EXPECT_EQ(v.attr_at(6, 12), 0x0B);
        EXPECT_EQ(v.attr_at(6, 20), 0x0B);
        EXPECT_EQ(v.attr_at(2, 43), 0x2F) << "the calculator shows beside the box";
        EXPECT_TRUE(v.beneath(10, 1));
        EXPECT_TRUE(v.beneath(10, 2));
        EXPECT_EQ(v.attr_at(10, 3), testing::kBeneathAttr) << "the shadow takes the colours beneath";
    });
    p.keys.push(key::Enter);
    p.keys.probe([&] { EXPECT_EQ(cells(s, 14, 41, 4), " 402") << "the calculator keeps its figure"; });
    // The first Enter closed only the pop-up; this one answers the calculator's own prompt and
    // ends it.
    p.keys.push(key::Enter);
    UP_ENGVOL(ctx);
    EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 350) << "the worksheet keeps its own";
}

}  // namespace
}  // namespace rs
