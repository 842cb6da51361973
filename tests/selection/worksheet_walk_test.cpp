// The worksheet walked over the fixture catalogue: forwards answer by answer with the
// help for the next answer each time, Esc back over the placeholders, the manual
// transmission, the configured defaults, the end sequence and the ways out.
#include <gtest/gtest.h>

#include "runtime/keys.h"
#include "selection/worksheet_script.h"

namespace rs {
namespace {

using testing::cells;
using testing::TestProgram;
using testing::trimmed;
using testing::WorksheetScript;

struct Worksheet {
    TestProgram p;
    Context& ctx = p.ctx;
    WorksheetScript s{p};
    Worksheet() { testing::load_fixture_catalogue(ctx); }
    // Runs the worksheet; every key of the script must be used.
    void run() {
        CS_FORM3(ctx);
        EXPECT_EQ(p.keys.remaining(), 0u) << "the worksheet left before the script's end";
    }
};

TEST(WorksheetWalk, ForwardsAnswerByAnswerToTheRecommendationAndOut) {
    Worksheet w;
    Context& ctx = w.ctx;
    w.s.answers_up_to_exhaust().check([&] {
        // The answers as shown beside the exhaust list.
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(trimmed(ctx, 9, 28, 40), "1969 Camaro");
        EXPECT_EQ(cells(s, 10, 28, 15), "Chevrolet      ");
        EXPECT_EQ(trimmed(ctx, 11, 28, 25), "Small Block V8");  // the list's box from column 53
        EXPECT_EQ(cells(s, 12, 28, 4), " 350");
        EXPECT_EQ(trimmed(ctx, 13, 28, 22), "Hyd. flat tappet");
        EXPECT_EQ(cells(s, 14, 28, 5), " 3450");
        EXPECT_EQ(trimmed(ctx, 15, 28, 25), "Street");
        EXPECT_EQ(cells(s, 16, 28, 5), "26.00");
        EXPECT_EQ(cells(s, 17, 29, 4), "3.08");
        // 3.08 / (3.141592654 x 26 x 0.00001578) = 2389.6 at 60 mph, held as 2390.
        EXPECT_EQ(cells(s, 18, 28, 5), " 2390");
        EXPECT_EQ(cells(s, 19, 28, 6), "AUTO  ");
        EXPECT_EQ(cells(s, 20, 28, 5), " 1800");
        EXPECT_EQ(trimmed(ctx, 21, 28, 25), "4-bbl 650 vac. sec.");
        EXPECT_EQ(trimmed(ctx, 22, 28, 25), "Dual plane low rise");
        EXPECT_EQ(cells(s, 23, 28, 5), " 9.00");
    });
    w.s.key(key::Enter);
    w.s.at("Are your choices correct?", 17).check([&] {
        EXPECT_EQ(trimmed(ctx, 24, 28, 25), "Shorty headers");
        EXPECT_EQ(ctx.WORKSHEET.WEIGHT_CLASS, 2);
        EXPECT_EQ(ctx.WORKSHEET.DURATION_NO, 270);
        EXPECT_EQ(ctx.TEST_RESULTS.str(), "111111");
    });
    w.s.key(key::Enter);  // YES
    w.s.at("Your report options are:", 19).key(key::Enter);
    w.s.at("RevScout Recommends", 19).check([&] {
        EXPECT_EQ(trimmed(ctx, 12, 14, 50), "Part no.  HL11-270H");
        EXPECT_EQ(cells(ctx.rt.screen, 14, 45, 3), "270");
        EXPECT_EQ(cells(ctx.rt.screen, 16, 20, 4), "1.50");
    });
    w.s.key(key::Enter);
    w.s.at("Would you like to try again?", 20).key(key::Down).key(key::Enter);
    ctx.ACTION = 7;
    w.run();
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.REPORT_MODE.clip(), "SCREEN");
    EXPECT_EQ(ctx.RECORD_NO, 1);
    EXPECT_EQ(ctx.WORKSHEET.CAM_PART_NO.clip(), "HL11-270H");
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

TEST(WorksheetWalk, EscWalksBackFromTheExhaustToTheFirstAnswerAndOut) {
    Worksheet w;
    w.s.answers_up_to_exhaust().key(key::Esc);
    w.s.at("answer row 23", 14).key(key::Esc);
    w.s.at("Intakes", 13).key(key::Esc);
    w.s.at("Carburetors", 12).key(key::Esc);
    w.s.at("Transmission Types", 11).key(key::Esc);  // the stall speed is skipped
    w.s.at("answer row 17", 10).key(key::Esc);
    w.s.at("answer row 16", 8).key(key::Esc);
    w.s.at("Intended Usage", 6).key(key::Esc);
    w.s.at("answer row 14", 9).key(key::Esc);
    w.s.at("Lifter Types", 7).key(key::Esc);
    w.s.at("answer row 12", 5).key(key::Esc);
    w.s.at("Available Engine Models", 4).key(key::Esc);
    w.s.at("Engine Manufacturers", 3).key(key::Esc);
    w.s.at("answer row 9", 2).key(key::Esc);
    w.s.at("no visible field", 1).key(key::Esc);  // the one-digit field's own help again
    w.ctx.ACTION = 7;
    w.run();
    EXPECT_EQ(w.ctx.ACTION, 7);  // left through field 1: ACTION as it was
    // The answers are kept while walking back.
    EXPECT_EQ(w.ctx.WORKSHEET.VEH_YEAR_MAKE.clip(), "1969 Camaro");
    EXPECT_EQ(w.ctx.WORKSHEET.EXHAUST_DESC.clip(), "");
    EXPECT_EQ(w.ctx.WORKSHEET.INTAKE_DESC.clip(), "Dual plane low rise");
}

TEST(WorksheetWalk, ManualTransmissionSkipsTheStallSpeedBothWays) {
    Worksheet w;
    Context& ctx = w.ctx;
    w.s.answers_up_to_exhaust().key(key::Esc);
    w.s.at("answer row 23", 14).key(key::Esc);
    w.s.at("Intakes", 13).key(key::Esc);
    w.s.at("Carburetors", 12).key(key::Esc);
    w.s.at("Transmission Types", 11).key(key::Up).key(key::Enter);  // MANUAL
    w.s.at("Carburetors", 12).check([&] {
        EXPECT_EQ(cells(ctx.rt.screen, 19, 28, 6), "MANUAL");
        EXPECT_EQ(cells(ctx.rt.screen, 20, 28, 5), "    0");  // the typed 1800 is cleared
        EXPECT_EQ(ctx.TEST_RESULTS.RES_STALL.str(), "1");
    });
    w.s.key(key::Esc);
    w.s.at("Transmission Types", 11).key(key::Enter);  // MANUAL again, the highlight on it
    w.s.at("Carburetors", 12).key(key::Reject);
    w.run();
    EXPECT_EQ(ctx.WORKSHEET.STALL_RPM, 0);
    EXPECT_EQ(ctx.WORKSHEET.TRANS_TYPE.clip(), "MANUAL");
}

TEST(WorksheetWalk, EscInTheStallSpeedGoesBackToTheTransmission) {
    Worksheet w;
    Context& ctx = w.ctx;
    w.s.answers_up_to_lifter();
    w.s.at("answer row 14", 9).type("3450");
    w.s.at("Intended Usage", 6).key(key::Enter);
    w.s.at("answer row 16", 8).type("26.00");
    w.s.at("answer row 17", 10).type("3.08");
    w.s.at("Transmission Types", 11).key(key::Down).key(key::Enter);  // AUTO
    w.s.at("answer row 20", 16).key('2').key(key::Esc);
    w.s.at("Transmission Types", 11).key(key::Enter);  // AUTO again
    w.s.at("answer row 20", 16).check([&] { EXPECT_EQ(trimmed(ctx, 20, 28, 5), "0"); });  // the "2" is gone
    w.s.key(key::Reject);
    w.run();
    EXPECT_EQ(ctx.WORKSHEET.STALL_RPM, 0);  // Esc does not take what was typed
}

TEST(WorksheetWalk, WeightAndTyreListsLeftWithoutAChoiceAskForTheAnswerAgain) {
    Worksheet w;
    Context& ctx = w.ctx;
    WorksheetScript& s = w.s;
    s.answers_up_to_lifter();
    s.at("answer row 14", 9).key(key::Enter);  // no weight: the vehicle list
    s.at("Vehicle Type", 9).key(key::Esc);
    s.at("answer row 14", 9).key(key::Enter);  // asked again, the same help
    s.at("Vehicle Type", 9).key(key::Down).key(key::Enter);  // Mid-size, 3500
    s.at("Intended Usage", 6).check([&] { EXPECT_EQ(cells(ctx.rt.screen, 14, 28, 5), " 3500"); });
    s.key(key::Enter);
    s.at("answer row 16", 8).type("30.00");  // above the upper limit: the tyre list
    s.at("Tire Types", 8).key(key::Esc);
    s.at("answer row 16", 8).type("21.00");  // on the lower limit
    s.at("Tire Types", 8).key(key::Down).key(key::Enter);  // metric
    s.check([&] { EXPECT_EQ(cells(ctx.rt.screen, 11, 54, 9), "Tire Size"); });
    s.key(key::Esc);  // the metric list left too: asked again
    s.at("answer row 16", 8).type("26.00");  // on the limit lowered below
    s.at("Tire Types", 8).key(key::Enter);  // metric again, the highlight on it
    s.key(key::Enter);  // P215/65R15, 26.00: taken without a second check
    s.at("answer row 17", 10).check([&] { EXPECT_EQ(cells(ctx.rt.screen, 16, 28, 5), "26.00"); });
    s.key(key::Reject);
    ctx.CONFIG.CONFIG_TIRE_MAX = 26.0;
    w.run();
    EXPECT_EQ(ctx.WORKSHEET.VEH_WEIGHT, 3500);
    EXPECT_EQ(ctx.WORKSHEET.WEIGHT_CLASS, 2);
    EXPECT_DOUBLE_EQ(ctx.WORKSHEET.TIRE_DIAM.value(), 26.0);
    EXPECT_EQ(ctx.WORKSHEET.TIRE_SIZE.clip(), "P215/65R15");
}

TEST(WorksheetWalk, GearStallAndCompressionLeftAtZeroTakeTheDefaults) {
    Worksheet w;
    Context& ctx = w.ctx;
    WorksheetScript& s = w.s;
    s.answers_up_to_lifter();
    s.at("answer row 14", 9).type("3450");
    s.at("Intended Usage", 6).key(key::Enter);
    s.at("answer row 16", 8).type("26.00");
    s.at("answer row 17", 10).key(key::Enter);  // gear ratio left at 0
    s.at("Transmission Types", 11).check([&] { EXPECT_EQ(cells(ctx.rt.screen, 17, 29, 4), "3.08"); });
    s.key(key::Down).key(key::Enter);
    s.at("answer row 20", 16).key(key::Enter);  // stall left at 0
    s.at("Carburetors", 12).check([&] { EXPECT_EQ(cells(ctx.rt.screen, 20, 28, 5), " 1800"); });
    s.key(key::Enter);
    s.at("Intakes", 13).key(key::Enter);
    s.at("answer row 23", 14).key(key::Enter);  // compression left at 0
    s.at("Exhausts", 15).check([&] { EXPECT_EQ(cells(ctx.rt.screen, 23, 28, 5), " 9.00"); });
    s.key(key::Reject);
    w.run();
    EXPECT_DOUBLE_EQ(ctx.WORKSHEET.GEAR_RATIO, 3.08);
    EXPECT_EQ(ctx.WORKSHEET.STALL_RPM, 1800);
    EXPECT_DOUBLE_EQ(ctx.WORKSHEET.COMP_RATIO, 9.0);
}

TEST(WorksheetWalk, NoToTheConfirmationReturnsToTheFirstAnswerWithAllAnswersKept) {
    Worksheet w;
    Context& ctx = w.ctx;
    w.s.answers_up_to_exhaust().key(key::Enter);
    w.s.at("Are your choices correct?", 17).key(key::Down).key(key::Enter);  // NO
    w.s.at("answer row 9", 2).check([&] {
        EXPECT_EQ(trimmed(ctx, 9, 28, 40), "1969 Camaro");
        EXPECT_EQ(trimmed(ctx, 10, 28, 15), "Chevrolet");
        EXPECT_EQ(cells(ctx.rt.screen, 14, 28, 5), " 3450");
        EXPECT_EQ(trimmed(ctx, 24, 28, 25), "Shorty headers");
    });
    // Walking down again: each list opens on the answer given, Enter keeps it.
    w.s.key(key::Enter);
    w.s.at("Engine Manufacturers", 3).key(key::Enter);
    w.s.at("Available Engine Models", 4).key(key::Enter);
    w.s.at("answer row 12", 5).check([&] { EXPECT_EQ(ctx.WORKSHEET.MFR_NO, 1); });
    w.s.key(key::Reject);
    w.run();
    EXPECT_EQ(ctx.YES_NO.clip(), "NO");
    EXPECT_EQ(ctx.WORKSHEET.EXHAUST_DESC.clip(), "Shorty headers");
}

TEST(WorksheetWalk, EscInTheConfirmationActsOnThePreviousAnswer) {
    Worksheet w;
    Context& ctx = w.ctx;
    w.s.answers_up_to_exhaust().key(key::Enter);
    w.s.at("Are your choices correct?", 17).key(key::Down).key(key::Enter);  // NO
    w.s.at("answer row 9", 2).key(key::Accept);  // completion mode down the worksheet
    w.s.at("Engine Manufacturers", 3).key(key::Enter);
    w.s.at("Available Engine Models", 4).key(key::Enter);
    w.s.at("Lifter Types", 7).key(key::Enter);
    w.s.at("Intended Usage", 6).key(key::Enter);
    w.s.at("Transmission Types", 11).key(key::Enter);  // AUTO, the answer given
    w.s.at("Carburetors", 12).key(key::Enter);
    w.s.at("Intakes", 13).key(key::Enter);
    w.s.at("Exhausts", 15).key(key::Enter);
    w.s.at("Are your choices correct?", 17).key(key::Esc);  // YES_NO is still "NO"
    w.s.at("answer row 9", 2).key(key::Reject);
    w.run();
    EXPECT_EQ(ctx.YES_NO.clip(), "NO");
}

TEST(WorksheetWalk, ReportMenuComesBackAfterEscUntilAReportWasSeenOrPrinted) {
    Worksheet w;
    Context& ctx = w.ctx;
    w.s.answers_up_to_exhaust().key(key::Enter);
    w.s.at("Are your choices correct?", 17).key(key::Enter);
    w.s.at("Your report options are:", 19).key(key::Esc);
    w.s.at("Your report options are:", 19).key(key::Reject);
    w.s.at("Your report options are:", 19).key(key::Enter);
    w.s.at("RevScout Recommends", 19).key(key::Esc);
    w.s.at("Your report options are:", 19).key(key::Enter);
    w.s.at("RevScout Recommends", 19).key(key::Reject);
    w.s.at("Your report options are:", 19).key(key::Down).key(key::Enter);  // PRINT
    w.s.at("Would you like to try again?", 20).key(key::Enter);  // YES
    w.s.at("answer row 9", 2).key(key::Reject);
    w.run();
    EXPECT_EQ(ctx.REPORT_MODE.clip(), "PRINT");
    EXPECT_EQ(ctx.RECORD_NO, 1);  // one number per selection, however often the menu came back
}

TEST(WorksheetWalk, NoToTryAgainClearsTheSharedCalculatorValues) {
    Worksheet w;
    Context& ctx = w.ctx;
    ctx.UTILITY.UT_GEAR_RATIO = 3.08;  // worked out in the calculators before
    ctx.UTILITY.UT_VEH_WEIGHT = 3450;
    ctx.UTILITY.UT_BORE = 4.0;
    WorksheetScript& s = w.s;
    s.at("no visible field", 1).check([&] {
        EXPECT_EQ(cells(ctx.rt.screen, 17, 29, 4), "3.08");  // taken over
        EXPECT_EQ(cells(ctx.rt.screen, 14, 28, 5), " 3450");
    });
    s.key(key::Enter);
    s.at("answer row 9", 2).key(key::Accept);
    s.at("Engine Manufacturers", 3).key(key::Enter);
    s.at("Available Engine Models", 4).key(key::Enter);
    s.at("Displacements", 0).key(key::Down).key(key::Enter);  // 350
    s.at("Lifter Types", 7).key(key::Enter);
    s.at("Intended Usage", 6).key(key::Enter);
    // The tyre left at 0 opens the tyre list; no English tyre: it closes at once and
    // the diameter is asked (completion mode ends there).
    s.at("Tire Types", 8).key(key::Enter);
    s.at("answer row 16", 8).type("26.00");
    s.at("answer row 17", 10).key(key::Enter);
    s.at("Transmission Types", 11).key(key::Down).key(key::Enter);
    s.at("answer row 20", 16).key(key::Enter);
    s.at("Carburetors", 12).key(key::Enter);
    s.at("Intakes", 13).key(key::Enter);
    s.at("answer row 23", 14).key(key::Enter);
    s.at("Exhausts", 15).key(key::Enter);
    s.at("Are your choices correct?", 17).key(key::Enter);
    s.at("Your report options are:", 19).key(key::Down).key(key::Enter);
    s.at("Would you like to try again?", 20).key(key::Down).key(key::Enter);
    w.run();
    EXPECT_EQ(ctx.UTILITY, UtilityGroup{});
    EXPECT_EQ(ctx.WORKSHEET.GEAR_RATIO, 0);
    EXPECT_EQ(ctx.WORKSHEET.VEH_WEIGHT, 0);
    EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 0);
    EXPECT_EQ(ctx.WORKSHEET.RPM_AT_60, 0);
    EXPECT_EQ(ctx.WORKSHEET.COMP_RATIO, 0);
    EXPECT_EQ(ctx.WORKSHEET.TIRE_DIAM.value(), 0);
    EXPECT_EQ(ctx.ACTION, 0);

    // The next worksheet starts empty.
    TestProgram& p = w.p;
    p.keys.probe([&] {
        EXPECT_EQ(trimmed(ctx, 9, 28, 40), "");
        EXPECT_EQ(cells(ctx.rt.screen, 17, 29, 4), "0.00");
        EXPECT_EQ(trimmed(ctx, 10, 28, 15), "");
    });
    p.keys.push(key::Esc);
    CS_FORM3(ctx);
    EXPECT_EQ(p.keys.remaining(), 0u);
}

TEST(WorksheetWalk, RejectKeyLeavesAtOnceFromAnAnswerOrAList) {
    struct Case {
        const char* name;
        int answers;  // how many steps of the forward walk before the reject key
    } cases[] = {{"on the first stop", 0}, {"in the first answer", 1}, {"in the maker list", 2}, {"in the weight", 6},
                 {"in the vehicle list", 7},  {"in the tyre list", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Worksheet w;
        const std::vector<std::vector<int>> steps = {
            {key::Enter}, {'A', key::Enter}, {key::Enter}, {key::Enter}, {'3', '5', '0', key::Enter}, {key::Enter},
            {key::Enter},  // no weight: the vehicle list
            {key::Enter}, {key::Enter},
            {key::Enter},  // no tyre: the tyre type menu
        };
        for (int i = 0; i < c.answers; ++i)
            for (int k : steps[static_cast<std::size_t>(i)]) w.p.keys.push(k);
        w.p.keys.push(key::Reject);
        w.p.keys.push(key::Enter);  // must stay unread
        w.ctx.ACTION = 7;
        CS_FORM3(w.ctx);
        EXPECT_EQ(w.p.keys.remaining(), 1u);
        w.p.keys_may_remain = true;
        EXPECT_EQ(w.ctx.ACTION, 7);
        EXPECT_EQ(w.ctx.rt.screen.open_windows(), 0);
    }
}

// The two end pop-ups left with the reject key keep YES_NO as it was, which would send
// input back to the first answer ("NO" to the confirmation, the "YES" it was given
// when the repeat prompt comes): the reject key must leave the worksheet all the same.
TEST(WorksheetWalk, RejectKeyInTheEndPopUpsLeavesAtOnce) {
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeat prompt" : "confirmation");
        Worksheet w;
        w.s.answers_up_to_exhaust().key(key::Enter);
        if (repeat) {
            w.s.at("Are your choices correct?", 17).key(key::Up).key(key::Enter);  // YES
            w.s.at("Your report options are:", 19).key(key::Down).key(key::Enter);  // PRINT
            w.s.at("Would you like to try again?", 20).key(key::Reject);
        } else {
            w.s.at("Are your choices correct?", 17).key(key::Reject);
        }
        w.ctx.YES_NO = "NO";
        w.ctx.ACTION = 7;
        w.run();
        EXPECT_EQ(w.ctx.YES_NO.clip(), repeat ? "YES" : "NO");
        if (!repeat) {
            EXPECT_EQ(w.ctx.ACTION, 7);  // (the confirmation's choice sets it to 0)
        }
        EXPECT_EQ(w.ctx.rt.screen.open_windows(), 0);
    }
}

}  // namespace
}  // namespace rs
