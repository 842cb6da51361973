// The calculation routines with the catalogue's own figures, to the last digit: the
// values as held in their variables (rounded into fewer places), the checks that guard
// them, what goes to the worksheet, and what a division by zero leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "calculators/calc_fixture.h"
#include "runtime/keys.h"
#include "selection/selection.h"

namespace rs {
namespace {

using testing::TestProgram;

// The dimensions of one cylinder: bore, stroke, gasket and deck in inches, head and dome in cubic
// centimetres. A positive dome takes from the clearance and a negative one adds to it; a positive
// deck adds.
struct Cylinder {
    double bore, stroke, gasket, deck, head, dome;
};

void set_cylinder(UtilityGroup& ut, const Cylinder& c) {
    ut.UT_BORE = c.bore;
    ut.UT_STROKE = c.stroke;
    ut.UT_GASKET = c.gasket;
    ut.UT_DECK = c.deck;
    ut.UT_HEAD_CC = c.head;
    ut.UT_DOME_CC = c.dome;
}

// The flat top by hand: 4.000 squared x 0.7854 is 12.566 square inches. Gasket and deck give
// 0.7540, and (64 - 5) / 16.387 gives 3.6004, together 4.3544 of clearance. The stroke adds
// 43.7310, so the cylinder volume of 48.0854 includes the clearance.
TEST(CalcCmp, VolumesAreHeldWithTwoDecimalsAndTheRatioIsTakenFromThem) {
    const struct {
        const char* name;
        Cylinder c;
        std::int64_t cyl_cents, clear_cents;  // as held
        double ratio;
    } cases[] = {
        // 48.0854 and 4.3544 before they are held: rounded, not cut (48.08 would be cut).
        {"flat top", {4.000, 3.480, 0.040, 0.020, 64.00, 5.00}, 4809, 435, 48.09 / 4.35},
        // A recessed dome adds to the clearance: 5.0256 and 48.7566.
        {"recessed dome", {4.000, 3.480, 0.040, 0.020, 64.00, -6.00}, 4876, 503, 48.76 / 5.03},
        // A piston above the deck takes from it: 0.040 gasket less 0.020.
        {"piston above the deck", {4.000, 3.480, 0.040, -0.020, 64.00, 5.00}, 4758, 385, 47.58 / 3.85},
    };
    for (const auto& t : cases) {
        TestProgram p(false);
        set_cylinder(p.ctx.UTILITY, t.c);
        CALC_CMP(p.ctx);
        // `scaled` is the held value in hundredths, so the rounding is compared as whole numbers.
        EXPECT_EQ(p.ctx.UTILITY.UT_CYL_VOL.scaled, t.cyl_cents) << t.name;
        EXPECT_EQ(p.ctx.UTILITY.UT_CLEAR_VOL.scaled, t.clear_cents) << t.name;
        // The unrounded volumes would give 48.0854 / 4.3544 = 11.043 instead of 11.055, so this
        // fails if the ratio is taken before the volumes are held.
        EXPECT_DOUBLE_EQ(p.ctx.UTILITY.UT_COMP_RATIO, t.ratio) << t.name;
    }
    EXPECT_NEAR(48.09 / 4.35, 11.055, 0.001);  // "about 11.05", shown rounded as 11.06
    EXPECT_LT(48.76 / 5.03, 48.09 / 4.35);      // the recess lowers the ratio
}

// The same cylinder is worked out without and with FROM_WORKSHEET; only the second run may change
// the worksheet's 9.0. The loop then shows that a ratio of 0 is kept out of the worksheet even
// when the flag is set.
TEST(CalcCmp, FromTheWorksheetTheRatioBecomesTheWorksheetsButNoRatioIsNeverWritten) {
    TestProgram p(false);
    Context& ctx = p.ctx;
    ctx.WORKSHEET.COMP_RATIO = 9.0;
    set_cylinder(ctx.UTILITY, {4.000, 3.480, 0.040, 0.020, 64.00, 5.00});
    CALC_CMP(ctx);
    EXPECT_EQ(ctx.WORKSHEET.COMP_RATIO, 9.0) << "reached from the main menu";

    ctx.FROM_WORKSHEET = 1;
    CALC_CMP(ctx);
    EXPECT_DOUBLE_EQ(ctx.WORKSHEET.COMP_RATIO, 48.09 / 4.35);

    // No clearance at all (a bore and stroke only), and a dome bigger than the chamber:
    // no ratio (0), the worksheet keeps its own.
    for (const Cylinder& c : {Cylinder{4.000, 3.480, 0, 0, 0, 0}, Cylinder{4.000, 3.480, 0, 0, 10.00, 20.00}}) {
        ctx.WORKSHEET.COMP_RATIO = 9.5;
        // UT_COMP_RATIO still holds 11.055 from the run above when the loop starts, so the 0 must
        // have been written by the routine.
        set_cylinder(ctx.UTILITY, c);
        CALC_CMP(ctx);
        EXPECT_EQ(ctx.UTILITY.UT_COMP_RATIO, 0.0);
        EXPECT_EQ(ctx.WORKSHEET.COMP_RATIO, 9.5);
    }
    // The group still holds the loop's second cylinder: 43.73 of stroke volume and (10 - 20) /
    // 16.387 = -0.61 of clearance, together 43.12.
    EXPECT_EQ(ctx.UTILITY.UT_CYL_VOL.scaled, 4373 - 61) << "the volume itself is still worked out";
}

TEST(CalcCfm, HalfTheCylindersFillOnceARevolution) {
    const struct {
        std::int16_t cyls;
        double volume;
        std::int64_t cents[5];
    } cases[] = {
        {8, 43.20, {10000, 20000, 30000, 40000, 50000}},
        {5, 43.20, {6250, 12500, 18750, 25000, 31250}},  // 2.5 intake strokes, not 2
        {0, 43.20, {0, 0, 0, 0, 0}},
        // 99 cylinders of 999.99: 28,645.55 cfm at 1000 rpm; from 4000 rpm on more than
        // 99,999.99, which the variable cannot hold: held as 0 and marked too large.
        {99, 999.99, {2864555, 5729109, 8593664, -1, -1}},
    };
    for (const auto& t : cases) {
        TestProgram p(false);
        UtilityGroup& ut = p.ctx.UTILITY;
        ut.UT_NO_CYLS = t.cyls;
        ut.UT_CYL_VOL = t.volume;
        p.ctx.TOO_LARGE.UT_CFM[0] = true;  // from an earlier figure
        CALC_CFM(p.ctx);
        const Decimal<7, 2> got[] = {ut.UT_CFM_1000, ut.UT_CFM_2000, ut.UT_CFM_3000, ut.UT_CFM_4000, ut.UT_CFM_5000};
        for (int i = 0; i < 5; ++i) {
            const auto k = static_cast<std::size_t>(i);
            EXPECT_EQ(got[i].scaled, t.cents[i] < 0 ? 0 : t.cents[i]) << t.cyls << " cylinders, " << (i + 1) << "000 rpm";
            EXPECT_EQ(p.ctx.TOO_LARGE.UT_CFM[k], t.cents[i] < 0) << t.cyls << " cylinders, " << (i + 1) << "000 rpm";
        }
    }
}

// Bore area x stroke x cylinders: 12.566 x 3.980 x 8 = 400.11. The three results follow one
// another in the same group, so each has to replace the one before.
TEST(CalcEvol, DisplacementIsHeldAsAWholeNumber) {
    TestProgram p(false);
    UtilityGroup& ut = p.ctx.UTILITY;
    ut.UT_BORE = 4.000;
    ut.UT_STROKE = 3.980;
    ut.UT_NO_CYLS = 8;
    CALC_EVOL(p.ctx);
    EXPECT_EQ(ut.UT_DISPLACEMENT, 400);  // 400.11
    ut.UT_STROKE = 3.480;                 // 349.85: rounded up, not cut to 349
    CALC_EVOL(p.ctx);
    EXPECT_EQ(ut.UT_DISPLACEMENT, 350);
    ut.UT_BORE = 9.999;  // 99 cylinders of 9.999 by 99.999: no 16-bit number holds it
    ut.UT_STROKE = 99.999;
    ut.UT_NO_CYLS = 99;
    CALC_EVOL(p.ctx);
    // About 777,000 cubic inches. The 0 replaces the 350 of the step before, so a result that does
    // not fit does not leave an old one standing.
    EXPECT_EQ(ut.UT_DISPLACEMENT, 0);
}

// One cylinder of bore 4.000 and this stroke: 12.566 cubic inches an inch of stroke.
double stroke_for(int displacement) { return displacement / (4.0 * 3.141592654); }

// The range runs from the smallest listed displacement to 1.1 times the largest, cut to a whole
// number. Inside it the result goes to the worksheet; outside it a pop-up appears and the
// worksheet keeps its value. Without the link, without a displacement or without a list, nothing
// is checked.
TEST(CalcEvol, FromTheWorksheetTheModelsRangeDecidesWhatIsTakenOver) {
    const struct {
        const char* name;
        std::uint8_t linked;
        std::int16_t worksheet;  // the worksheet's displacement before
        // Unused places are 0, and the first 0 ends the list. In {302, 351, 0, 454} the 454 does
        // not count: with it the limit would be 499 and 454 would be accepted.
        std::array<std::int16_t, 10> list;
        int computed;
        std::int16_t after;  // the worksheet's displacement after
        bool popup;
    } cases[] = {
        {"main menu", 0, 350, {302, 351}, 387, 350, false},
        {"no displacement yet", 1, 0, {302, 351}, 999, 999, false},
        {"smallest listed", 1, 350, {302, 351}, 302, 302, false},
        {"351 x 1.1 = 386.1 held as 386", 1, 350, {302, 351}, 386, 386, false},
        {"above the range", 1, 350, {302, 351}, 387, 350, true},
        {"below the range", 1, 350, {302, 351}, 301, 350, true},
        {"the list ends at its first 0", 1, 350, {302, 351, 0, 454}, 454, 350, true},
        {"no model chosen yet", 1, 350, {}, 500, 500, false},
    };
    for (const auto& t : cases) {
        TestProgram p(false);
        Context& ctx = p.ctx;
        ctx.FROM_WORKSHEET = t.linked;
        ctx.WORKSHEET.DISPLACEMENT = t.worksheet;
        ctx.WORKSHEET.DISP_LIST = t.list;
        ctx.UTILITY.UT_BORE = 4.000;
        // With bore and cylinder count fixed, the stroke alone sets the result: 302 cubic inches
        // need 302 / 12.566 = 24.03 inches.
        ctx.UTILITY.UT_STROKE = stroke_for(t.computed);
        ctx.UTILITY.UT_NO_CYLS = 1;
        // The probe that reads the pop-up's text is queued ahead of the Enter that answers it.
        // Cases without a pop-up queue no key.
        if (t.popup) {
            p.keys.probe([&ctx] {
                EXPECT_EQ(testing::cells(ctx.rt.screen, 19, 23, 40), "must be  302 to  386 cubic inches.    │█");
            });
            p.keys.push(key::Enter);
        }
        CALC_EVOL(ctx);
        // The calculator's own result stands even when the worksheet refuses it.
        EXPECT_EQ(ctx.UTILITY.UT_DISPLACEMENT, t.computed) << t.name;
        EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, t.after) << t.name;
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0) << t.name;
    }
}

// A model listed in cubic centimetres (the sample's 2300 cc OHC Four): the worksheet
// gets cubic centimetres, checked against the list as listed, and the pop-up gives the
// whole cubic inches that would be taken over.
TEST(CalcEvol, AModelListedInCubicCentimetresGetsCubicCentimetres) {
    // The check is made in cubic centimetres, 2300 to 2530, but the pop-up speaks in cubic inches.
    // 2300 / 16.387 = 140.36 goes up to 141 and 2530 / 16.387 = 154.39 goes down to 154, so both
    // ends it names would be accepted.
    const struct {
        std::int16_t worksheet;
        int computed;        // cubic inches
        std::int16_t after;  // the worksheet's displacement after, cc
        bool popup;
    } cases[] = {
        {0, 140, 2294, false},     // 140 x 16.387 = 2294.18, taken over unchecked
        {2300, 141, 2311, false},  // 2310.57
        {2300, 154, 2524, false},  // 2523.60, within 2300 x 1.1 = 2530
        {2300, 155, 2300, true},   // 2539.99
        {2300, 140, 2300, true},   // 2294.18, below 2300
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.computed);
        TestProgram p(false);
        Context& ctx = p.ctx;
        ctx.FROM_WORKSHEET = 1;
        ctx.WORKSHEET.MODEL_NO = 28;
        // The model record carries the same number as the worksheet, and its units decide that
        // cubic centimetres are written.
        ctx.MOD.MODEL_NO = 28;
        ctx.MOD.DISP_UNITS = "CC";
        ctx.WORKSHEET.DISPLACEMENT = t.worksheet;
        ctx.WORKSHEET.DISP_LIST = {2300};
        ctx.UTILITY.UT_BORE = 4.000;
        ctx.UTILITY.UT_STROKE = stroke_for(t.computed);
        ctx.UTILITY.UT_NO_CYLS = 1;
        if (t.popup) {
            p.keys.probe([&ctx, &t] {
                // The pop-up also names the refused result, in cubic inches.
                EXPECT_EQ(testing::cells(ctx.rt.screen, 14, 41, 4), " " + std::to_string(t.computed));
                EXPECT_EQ(testing::cells(ctx.rt.screen, 19, 23, 40), "must be  141 to  154 cubic inches.    │█");
            });
            p.keys.push(key::Enter);
        }
        CALC_EVOL(ctx);
        // The calculator's field stays in cubic inches; only the worksheet's value is converted.
        EXPECT_EQ(ctx.UTILITY.UT_DISPLACEMENT, t.computed);
        EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, t.after);
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
    }
}

// The model's range from the worksheet ends where the worksheet's own displacement
// answer stops standing: 1.1 times the largest displacement, its fraction dropped
// (455 x 1.1 = 500.5: 500 is taken over and stands at the answer, 501 is neither).
TEST(CalcEvol, TheModelsRangeEndsWhereTheWorksheetsOwnAnswerStopsStanding) {
    // The two results lie on either side of the limit, so rounding 500.5 up to 501 would make the
    // second case fail.
    const struct {
        int computed;
        std::int16_t after;
        bool popup;
    } cases[] = {
        {500, 500, false},
        {501, 420, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.computed);
        TestProgram p(false);
        Context& ctx = p.ctx;
        ctx.FROM_WORKSHEET = 1;
        ctx.WORKSHEET.DISPLACEMENT = 420;
        ctx.WORKSHEET.DISP_LIST = {400, 455};
        ctx.UTILITY.UT_BORE = 4.000;
        ctx.UTILITY.UT_STROKE = stroke_for(t.computed);
        ctx.UTILITY.UT_NO_CYLS = 1;
        if (t.popup) {
            p.keys.probe([&ctx] {
                EXPECT_EQ(testing::cells(ctx.rt.screen, 19, 23, 40), "must be  400 to  500 cubic inches.    │█");
            });
            p.keys.push(key::Enter);
        }
        CALC_EVOL(ctx);
        EXPECT_EQ(ctx.UTILITY.UT_DISPLACEMENT, t.computed);
        EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, t.after);
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
        // What was taken over stands at the worksheet's displacement answer: no list.
        CS_MEM_DSP4(ctx);
        // The second routine must leave the displacement as it is, both for the 500 taken over and
        // for the 420 that was kept.
        EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, t.after);
        // The Enter queued for the pop-up has been used, and nothing else was waiting.
        EXPECT_EQ(p.keys.remaining(), 0u);
    }
}

// 100 x 2.00 x 336.2 / 20.00 is exactly 3362. The lower tyre limit is set to 15 so that the 20
// inch tyre passes the check made before the calculation.
TEST(CalcRpm, SpeedTimesRatioTimes336Point2OverTheTyre) {
    TestProgram p(false);
    Context& ctx = p.ctx;
    ctx.CONFIG.CONFIG_TIRE_MIN = 15.0;
    ctx.CONFIG.CONFIG_TIRE_MAX = 36.0;
    UtilityGroup& ut = ctx.UTILITY;
    ut.UT_SPEED = 100;
    ut.UT_GEAR_RATIO = 2.00;
    ut.UT_TIRE_DIAM = 20.00;
    CALC_RPM(ctx);
    EXPECT_EQ(ut.UT_RPM, 3362);
    ut.UT_SPEED = 60;
    ut.UT_GEAR_RATIO = 3.08;
    ut.UT_TIRE_DIAM = 26.00;
    CALC_RPM(ctx);
    EXPECT_EQ(ut.UT_RPM, 2390);  // 2389.6, rounded up
    ut.UT_SPEED = 999;            // 159,000 rpm is beyond a 16-bit number: no result
    ut.UT_GEAR_RATIO = 9.99;
    ut.UT_TIRE_DIAM = 21.00;
    CALC_RPM(ctx);
    // The 2390 of the step before is replaced by 0, as with a displacement that does not fit.
    EXPECT_EQ(ut.UT_RPM, 0);
}

TEST(CalcRpm, TyreLimitsAreRefusedAtBothEndsWithThePopUp) {
    const struct {
        double diameter;
        bool refused;
    } cases[] = {{21.00, true}, {21.01, false}, {35.99, false}, {36.00, true}, {0.00, true}};
    for (const auto& t : cases) {
        TestProgram p(false);
        Context& ctx = p.ctx;
        ctx.CONFIG.CONFIG_TIRE_MIN = 21.0;
        ctx.CONFIG.CONFIG_TIRE_MAX = 36.0;
        ctx.FROM_WORKSHEET = 1;
        ctx.WORKSHEET.TIRE_DIAM = 27.00;
        ctx.UTILITY.UT_RPM = 1234;  // an earlier result
        ctx.UTILITY.UT_SPEED = 60;
        ctx.UTILITY.UT_GEAR_RATIO = 3.00;
        ctx.UTILITY.UT_TIRE_DIAM = t.diameter;
        if (t.refused) {
            p.keys.probe([&ctx] {
                EXPECT_EQ(testing::cells(ctx.rt.screen, 16, 23, 40), "       21.00 to 36.00 inches.         │█");
            });
            p.keys.push(key::Enter);
        }
        CALC_RPM(ctx, worksheet_link());
        if (t.refused) {
            EXPECT_EQ(ctx.UTILITY.UT_RPM, 1234) << t.diameter << ": nothing computed";
            EXPECT_EQ(ctx.WORKSHEET.TIRE_DIAM.scaled, 2700) << t.diameter << ": nothing written";
        } else {
            EXPECT_NE(ctx.UTILITY.UT_RPM, 1234) << t.diameter;
            EXPECT_EQ(ctx.WORKSHEET.TIRE_DIAM, ctx.UTILITY.UT_TIRE_DIAM) << t.diameter;
        }
    }
}

TEST(CalcRpm, FromTheWorksheetTyreAndRatioGoOverAndItsRpmAt60IsWorkedOutAgain) {
    TestProgram p(false);
    Context& ctx = p.ctx;
    ctx.CONFIG.CONFIG_TIRE_MIN = 21.0;
    ctx.CONFIG.CONFIG_TIRE_MAX = 36.0;
    ctx.DUR.RPM_MIN = 2500;
    ctx.DUR.RPM_MAX = 3000;
    ctx.TEST_RESULTS = "111111";
    ctx.FROM_WORKSHEET = 1;
    ctx.UTILITY.UT_SPEED = 60;
    ctx.UTILITY.UT_GEAR_RATIO = 3.73;
    ctx.UTILITY.UT_TIRE_DIAM = 26.00;
    CALC_RPM(ctx, worksheet_link());
    EXPECT_EQ(ctx.UTILITY.UT_RPM, 2894);
    EXPECT_EQ(ctx.WORKSHEET.TIRE_DIAM.scaled, 2600);
    EXPECT_EQ(ctx.WORKSHEET.GEAR_RATIO, 3.73);
    EXPECT_EQ(ctx.WORKSHEET.RPM_AT_60, 2894);
    EXPECT_EQ(ctx.TEST_RESULTS.str(), "111111");
}

// The effective ratio is ratio x old tyre / new tyre, and the ratio needed is the inverse: 3.55 x
// 26 / 28 = 3.296, held as 3.30, and 3.55 x 28 / 26 = 3.823, held as 3.82. Swapping the tyres
// swaps the two figures.
TEST(CalcEffRatio, TheFiveLinesForALargerASmallerAndTheSameTyre) {
    const struct {
        double old_tire, ratio, new_tire;
        double eff, needed;
        const char* lines[5];
    } cases[] = {
        {26.00, 3.55, 28.00, 3.30, 3.82,
         {"The larger tire diameter has reduced your", "effective ratio to 3.30 : 1.",
          "To maintain your current performance and RPM", "levels, you will need to increase your gear",
          "ratio to approximately 3.82 : 1."}},
        {28.00, 3.55, 26.00, 3.82, 3.30,
         {"The smaller tire diameter has increased your", "effective ratio to 3.82 : 1.",
          "To maintain your current performance and RPM", "levels, you will need to decrease your gear",
          "ratio to approximately 3.30 : 1."}},
        {26.00, 3.55, 26.00, 3.55, 3.55, {"Your effective ratio is 3.55 : 1.", "", "", "", ""}},
        // A tyre of no size gives no ratio and no advice.
        {26.00, 3.55, 0.00, 0, 0, {"", "", "", "", ""}},
    };
    for (const auto& t : cases) {
        TestProgram p(false);
        UtilityGroup& ut = p.ctx.UTILITY;
        ut.UT_TIRE_DIAM = t.old_tire;
        ut.UT_GEAR_RATIO = t.ratio;
        ut.UT_NEW_TIRE_DIAM = t.new_tire;
        // Two of the cases expect an empty third line, which shows that old text is cleared and
        // not only overwritten by new advice.
        ut.UT_ER_TEXT.UT_ER_LINE3 = "left from before";
        CALC_EFF_RATIO(p.ctx);
        EXPECT_DOUBLE_EQ(ut.UT_EFF_RATIO, t.eff) << t.new_tire;
        EXPECT_DOUBLE_EQ(ut.UT_NEW_RATIO, t.needed) << t.new_tire;
        const Str<44>* lines[] = {&ut.UT_ER_TEXT.UT_ER_LINE1, &ut.UT_ER_TEXT.UT_ER_LINE2, &ut.UT_ER_TEXT.UT_ER_LINE3,
                                  &ut.UT_ER_TEXT.UT_ER_LINE4, &ut.UT_ER_TEXT.UT_ER_LINE5};
        // The expected text goes through the same Str<44>, so both sides are held in the same form
        // before they are compared.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i]->str(), Str<44>(t.lines[i]).str()) << t.new_tire << " line " << i + 1;
    }
}

// 3000 pounds over 300 horsepower is 10, whose cube root 2.1544 x 5.825 gives 12.55 seconds. The
// end speed uses the inverse, 0.1, whose cube root 0.46416 x 234 gives 108.61.
TEST(CalcEt, TimeAndEndSpeedFromTheWeightPerHorsepower) {
    const struct {
        std::int32_t weight;
        std::int16_t hp;
        double et, mph;
    } cases[] = {
        {3000, 300, 12.55, 108.61},  // 10 ^ 0.333333333 x 5.825 and 0.1 ^ 0.3333333 x 234
        {3450, 300, 13.15, 103.67},
        {3000, 0, 0, 0},  // no horsepower: no time, no speed
        {0, 300, 0, 0},
    };
    for (const auto& t : cases) {
        TestProgram p(false);
        UtilityGroup& ut = p.ctx.UTILITY;
        ut.UT_VEH_WEIGHT = t.weight;
        ut.UT_MAX_HP = t.hp;
        // The 99s stand for earlier results; a weight or horsepower of 0 must replace them with 0.
        ut.UT_ET = 99;
        ut.UT_ET_MPH = 99;
        CALC_ET(p.ctx);
        EXPECT_DOUBLE_EQ(ut.UT_ET, t.et) << t.weight << " / " << t.hp;
        EXPECT_DOUBLE_EQ(ut.UT_ET_MPH, t.mph) << t.weight << " / " << t.hp;
    }
}

TEST(CalcCarb, RpmTimesDisplacementOver3456TimesTheApplicationsFactor) {
    const struct {
        const char* appl;
        std::int16_t rpm, disp;
        std::int64_t factor_cents;
        std::int32_t cfm;
    } cases[] = {
        {"1", 5760, 300, 85, 425},
        {"2", 5760, 300, 90, 450},
        {"3", 5760, 300, 110, 550},
        {"3", 32767, 9999, 110, 104283},  // the product is formed in full (104282.68)
        {" ", 5760, 300, 110, 550},       // no application: the factor stays as it was
    };
    // One program serves the whole table, so the order of the cases matters: the blank application
    // at the end expects the 1.10 left by the "3" before it.
    TestProgram p(false);
    UtilityGroup& ut = p.ctx.UTILITY;
    for (const auto& t : cases) {
        ut.UT_CARB_APPL = t.appl;
        ut.UT_MAX_RPM = t.rpm;
        ut.UT_DISPLACEMENT = t.disp;
        CALC_CARB(p.ctx);
        EXPECT_EQ(ut.UT_VOL_EFF.scaled, t.factor_cents) << t.appl << " " << t.rpm;
        EXPECT_EQ(ut.UT_CARB_CFM, t.cfm) << t.appl << " " << t.rpm;
    }
}

// The first case by hand: the centrelines are 110 - 4 = 106 and 110 + 4 = 114. The intake opens at
// 270 / 2 - 106 = 29 and closes at 135 + 106 - 180 = 61; the exhaust opens at 140 + 114 - 180 = 74
// and closes at 140 - 114 = 26. The overlap is 29 + 26 = 55.
TEST(CalcTiming, TimingPointsCentrelinesAndOverlap) {
    const struct {
        std::int16_t intake, exhaust, separation, advance;
        double int_cl, exh_cl, int_open, int_close, exh_open, exh_close, overlap;
    } cases[] = {
        {270, 280, 110, 4, 106, 114, 29, 61, 74, 26, 55},
        {265, 265, 112, 0, 112, 112, 20.5, 64.5, 64.5, 20.5, 41},
        {200, 200, 112, 0, 112, 112, -12, 32, 32, -12, -24},  // the valves meet no overlap
    };
    for (const auto& t : cases) {
        TestProgram p(false);
        UtTiming& tm = p.ctx.UTILITY.UT_TIMING;
        tm.UT_INT_DUR = t.intake;
        tm.UT_EXH_DUR = t.exhaust;
        tm.UT_LOBE_SEP = t.separation;
        tm.UT_ADVANCE = t.advance;
        CALC_TIMING(p.ctx);
        const double got[] = {tm.UT_INT_CL,   tm.UT_EXH_CL,    tm.UT_INT_OPEN, tm.UT_INT_CLOSE,
                              tm.UT_EXH_OPEN, tm.UT_EXH_CLOSE, tm.UT_OVERLAP};
        const double want[] = {t.int_cl, t.exh_cl, t.int_open, t.int_close, t.exh_open, t.exh_close, t.overlap};
        // Halves are exact in binary, so plain equality holds even for 20.5 and 64.5. Both arrays
        // must keep the same order.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << t.intake << "/" << t.exhaust << " value " << i;
    }
}

}  // namespace
}  // namespace rs
