// The calculators and the worksheet together, as the user sees them: values worked
// out before the worksheet opened are filled in when it opens; with F9 a compression
// ratio, displacement, tyre and gear ratio computed in the calculators appear among
// the worksheet's answers and in its rpm at 60 mph; a displacement outside the chosen
// model's range shows the pop-up and leaves the worksheet's own; Alt+C clears them.
#include <gtest/gtest.h>

#include "calculators/calculators.h"
#include "runtime/keys.h"
#include "selection/worksheet_script.h"

namespace rs {
namespace {

using testing::cells;
using testing::TestProgram;
using testing::WorksheetScript;

void type(TestProgram& p, const std::string& text) {
    p.keys.type(text);
    p.keys.push(key::Enter);
}

// The compression ratio calculator with the catalogue's example, then its prompt.
void compression_ratio_keys(TestProgram& p) {
    for (const char* figure : {"4", "3.48", ".04", ".02", "64", "5"}) type(p, figure);
    p.keys.push(key::Enter);
}

void down(TestProgram& p, int n) {
    for (int i = 0; i < n; ++i) p.keys.push(key::Down);
}

TEST(WorksheetLink, ValuesWorkedOutBeforeTheWorksheetOpenedAreFilledIn) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_fixture_catalogue(ctx);
    p.keys.push(key::Enter);  // compression ratio
    compression_ratio_keys(p);
    down(p, 4);
    p.keys.push(key::Enter);  // rpm at speed
    type(p, "60");
    type(p, "3.73");
    type(p, "26");
    p.keys.push(key::Enter);
    p.keys.push(key::Esc);  // leaves the utility menu
    RUN_UTIL(ctx);
    EXPECT_EQ(ctx.WORKSHEET.COMP_RATIO, 0.0) << "from the main menu nothing goes to the worksheet";

    WorksheetScript s(p);
    s.at("no visible field", 1).check([&] {
        const Screen& sc = ctx.rt.screen;
        EXPECT_EQ(cells(sc, 23, 28, 5), "11.06");
        EXPECT_EQ(cells(sc, 16, 28, 5), "26.00");
        EXPECT_EQ(cells(sc, 17, 29, 4), "3.73");
        EXPECT_EQ(cells(sc, 18, 28, 5), " 2894");
    });
    s.key(key::Reject);
    CS_FORM3(ctx);
}

TEST(WorksheetLink, ResultsOfTheCalculatorsReachedWithF9GoToTheWorksheetAndAltCClearsThem) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_fixture_catalogue(ctx);
    const Screen& sc = ctx.rt.screen;
    WorksheetScript s(p);
    s.at("no visible field", 1).key(key::Enter);
    s.at("answer row 9", 2).key(key::F9);
    s.check([&] { EXPECT_EQ(cells(sc, 4, 30, 20), "Utility Program Menu"); });
    p.keys.push(key::Enter);  // compression ratio
    compression_ratio_keys(p);
    down(p, 3);
    p.keys.push(key::Enter);  // engine displacement: the worksheet has none yet
    p.keys.push(key::Enter);  // bore 4.000 from the compression ratio calculator
    p.keys.push(key::Enter);  // stroke 3.480 likewise
    type(p, "8");
    s.check([&] { EXPECT_EQ(cells(sc, 14, 41, 4), " 350"); });
    p.keys.push(key::Enter);
    p.keys.push(key::Down);
    p.keys.push(key::Enter);  // rpm at speed
    type(p, "60");
    type(p, "3.73");
    type(p, "26");
    p.keys.push(key::Enter);
    p.keys.push(key::Esc);  // leaves the utility menu
    s.at("answer row 9", 2).check([&] {
        EXPECT_EQ(cells(sc, 23, 28, 5), "11.06");
        EXPECT_EQ(cells(sc, 12, 28, 4), " 350");
        EXPECT_EQ(cells(sc, 16, 28, 5), "26.00");
        EXPECT_EQ(cells(sc, 17, 29, 4), "3.73");
        EXPECT_EQ(cells(sc, 18, 28, 5), " 2894");
        EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 350);
    });
    s.key(key::AltC);
    s.at("answer row 9", 2).check([&] {
        EXPECT_EQ(cells(sc, 23, 28, 5), " 0.00");
        EXPECT_EQ(cells(sc, 12, 28, 4), "   0");
        EXPECT_EQ(cells(sc, 16, 28, 5), " 0.00");
        EXPECT_EQ(cells(sc, 17, 29, 4), "0.00");
        EXPECT_EQ(cells(sc, 18, 28, 5), "    0");
        EXPECT_EQ(ctx.UTILITY, UtilityGroup{});
    });
    s.key(key::Reject);
    CS_FORM3(ctx);
}

TEST(WorksheetLink, ADisplacementOutsideTheModelsRangeShowsThePopUpAndLeavesTheWorksheets) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_fixture_catalogue(ctx);
    const Screen& sc = ctx.rt.screen;
    WorksheetScript s(p);
    s.at("no visible field", 1).key(key::Enter);
    s.at("answer row 9", 2).type("1969 Camaro");
    s.at("Engine Manufacturers", 3).key(key::Enter);
    s.at("Available Engine Models", 4).key(key::Enter);  // 305 and 350: 305 to 385
    s.at("answer row 12", 5).key('3').key('5').key('0').key(key::F9);
    down(p, 3);
    p.keys.push(key::Enter);  // engine displacement
    type(p, "4");
    type(p, "4");
    type(p, "8");  // 402
    s.check([&] {
        EXPECT_EQ(cells(sc, 15, 37, 7), "PROBLEM");
        EXPECT_EQ(cells(sc, 19, 23, 34), "must be  305 to  385 cubic inches.");
        EXPECT_EQ(cells(sc, 14, 41, 4), " 402");
    });
    p.keys.push(key::Enter);  // closes the pop-up
    p.keys.push(key::Enter);  // the prompt
    p.keys.push(key::Esc);    // leaves the utility menu
    s.at("answer row 12", 5).check([&] {
        EXPECT_EQ(cells(sc, 12, 28, 4), "350 ") << "the worksheet keeps its displacement (being edited)";
        EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 350);
        EXPECT_EQ(ctx.UTILITY.UT_DISPLACEMENT, 402);
    });
    s.key(key::Reject);
    CS_FORM3(ctx);
}

}  // namespace
}  // namespace rs
