// The worksheet's own keys and its ways out of lists that have nothing to offer: F9
// keeps what was typed, Alt+C clears the values shared with the calculators, and a
// list that closes without a choice walks back to the previous answer instead of
// opening again for ever.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/keys.h"
#include "selection/worksheet_script.h"

namespace rs {
namespace {

using testing::cells;
using testing::TestProgram;
using testing::trimmed;
using testing::WorksheetScript;

TEST(WorksheetKeys, F9KeepsTheTypedAnswerAndComesBackToIt) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_fixture_catalogue(ctx);
    WorksheetScript s(p);
    s.at("no visible field", 1).key(key::Enter);
    s.at("answer row 9", 2).key('6').key('9').key(key::F9);
    s.check([&] { EXPECT_EQ(cells(ctx.rt.screen, 4, 30, 20), "Utility Program Menu"); });
    s.key(key::Esc);  // leaves the utility menu
    s.at("answer row 9", 2).check([&] {
        EXPECT_EQ(ctx.WORKSHEET.VEH_YEAR_MAKE.clip(), "69");
        EXPECT_EQ(trimmed(ctx, 9, 28, 40), "69");
        EXPECT_EQ(ctx.FROM_WORKSHEET, 1);
    });
    s.key(key::Reject);
    ctx.ACTION = 3;
    CS_FORM3(ctx);
    EXPECT_EQ(ctx.ACTION, 3);  // set back after the utility menu
    EXPECT_EQ(p.keys.remaining(), 0u);
}

TEST(WorksheetKeys, AltCClearsTheSharedValuesAndComesBackToTheSameAnswer) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_fixture_catalogue(ctx);
    ctx.UTILITY.UT_GEAR_RATIO = 3.73;
    ctx.UTILITY.UT_TIRE_DIAM = 27.0;
    ctx.UTILITY.UT_DISPLACEMENT = 350;
    ctx.UTILITY.UT_VEH_WEIGHT = 3600;
    ctx.UTILITY.UT_COMP_RATIO = 9.5;
    WorksheetScript s(p);
    s.at("no visible field", 1).check([&] {
        EXPECT_EQ(cells(ctx.rt.screen, 17, 29, 4), "3.73");
        EXPECT_EQ(cells(ctx.rt.screen, 12, 28, 4), " 350");
        EXPECT_NE(cells(ctx.rt.screen, 18, 28, 5), "    0");  // 60 mph at 3.73 on 27 inches
    });
    s.key(key::Enter);
    s.at("answer row 9", 2).key('7').key('0').key(key::AltC);
    s.at("answer row 9", 2).check([&] {
        EXPECT_EQ(trimmed(ctx, 9, 28, 40), "70");  // what was typed stays
        EXPECT_EQ(cells(ctx.rt.screen, 17, 29, 4), "0.00");
        EXPECT_EQ(cells(ctx.rt.screen, 16, 28, 5), " 0.00");
        EXPECT_EQ(cells(ctx.rt.screen, 12, 28, 4), "   0");
        EXPECT_EQ(cells(ctx.rt.screen, 14, 28, 5), "    0");
        EXPECT_EQ(cells(ctx.rt.screen, 18, 28, 5), "    0");
        EXPECT_EQ(cells(ctx.rt.screen, 23, 28, 5), " 0.00");
        EXPECT_EQ(ctx.UTILITY, UtilityGroup{});
    });
    s.key(key::Reject);
    CS_FORM3(ctx);
    EXPECT_EQ(p.keys.remaining(), 0u);
}

TEST(WorksheetKeys, AnEmptyMakerFileSendsInputBackToTheFirstAnswer) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::add_message(ctx, 2, "Help 2");
    testing::add_message(ctx, 3, "Help 3");
    WorksheetScript s(p);
    s.at("no visible field", 0).key(key::Enter);
    s.at("answer row 9", 2).type("1969 Camaro");
    s.at("answer row 9", 2).type("1970 Chevelle");  // and again: no list to pick from
    s.at("answer row 9", 2).key(key::Reject);
    CS_FORM3(ctx);
    EXPECT_EQ(p.keys.remaining(), 0u);
    EXPECT_EQ(ctx.WORKSHEET.MFR_NO, 0);
}

TEST(WorksheetKeys, AModelWithoutLifterTypesWalksBackToTheDisplacement) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_fixture_catalogue(ctx);
    // Ford's model offers a lifter type the parameter file does not hold.
    ctx.MOD.MODEL_NO = 21;
    ASSERT_TRUE(ctx.ENGMODL.get(key::MOD_KEY2));
    ctx.MOD.PARM_CODES = {9, 0, 0, 0, 0};
    ASSERT_TRUE(ctx.ENGMODL.change());
    WorksheetScript s(p);
    s.at("no visible field", 1).key(key::Enter);
    s.at("answer row 9", 2).type("1966 Mustang");
    s.at("Engine Manufacturers", 3).key(key::Down).key(key::Enter);  // Ford
    s.at("Available Engine Models", 4).key(key::Enter);
    s.at("answer row 12", 5).type("302");
    s.at("answer row 12", 5).key(key::Esc);  // the lifter list had nothing: back here
    s.at("Available Engine Models", 4).key(key::Reject);
    CS_FORM3(ctx);
    EXPECT_EQ(p.keys.remaining(), 0u);
    EXPECT_EQ(ctx.WORKSHEET.LIFTER_CODE, 0);
    EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 302);
}

// Each of the four parameter lists with no entry of its type closes at once; the
// worksheet then walks back to the answer before, as if the user had left the list with
// Esc, and waits there instead of opening the empty list again and again.
TEST(WorksheetKeys, AnEmptyParameterListWalksBackToTheAnswerBefore) {
    struct Case {
        const char* name;
        std::int16_t type;
        int steps;          // steps of the forward walk before the list would open
        const char* where;  // where input then waits, with its help
        int help;
    };
    const Case cases[] = {
        {"lifter types", 3, 5, "answer row 12", 5},
        {"carburettors", 1, 12, "Transmission Types", 11},
        {"intakes", 2, 13, "Carburetors", 12},
        {"exhausts", 4, 15, "answer row 23", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram p;
        Context& ctx = p.ctx;
        testing::load_fixture_catalogue(ctx);
        for (ParmEntry& e : ctx.PARM_TABLE.PARM_ENTRY)
            if (e.PARM_ENTRY_TYPE == c.type) e.PARM_ENTRY_TYPE = 9;
        WorksheetScript s(p);
        const std::function<void()> walk[] = {
            [&] { s.at("no visible field", 1).key(key::Enter); },
            [&] { s.at("answer row 9", 2).type("1969 Camaro"); },
            [&] { s.at("Engine Manufacturers", 3).key(key::Enter); },
            [&] { s.at("Available Engine Models", 4).key(key::Enter); },
            [&] { s.at("answer row 12", 5).type("350"); },
            [&] { s.at("Lifter Types", 7).key(key::Enter); },
            [&] { s.at("answer row 14", 9).type("3450"); },
            [&] { s.at("Intended Usage", 6).key(key::Enter); },
            [&] { s.at("answer row 16", 8).type("26.00"); },
            [&] { s.at("answer row 17", 10).type("3.08"); },
            [&] { s.at("Transmission Types", 11).key(key::Down).key(key::Enter); },
            [&] { s.at("answer row 20", 16).type("1800"); },
            [&] { s.at("Carburetors", 12).key(key::Enter); },
            [&] { s.at("Intakes", 13).key(key::Enter); },
            [&] { s.at("answer row 23", 14).type("9.0"); },
        };
        for (int i = 0; i < c.steps; ++i) walk[i]();
        s.at(c.where, c.help).key(key::Reject);
        CS_FORM3(ctx);
        EXPECT_EQ(p.keys.remaining(), 0u);
    }
}

TEST(WorksheetKeys, DisplacementOutsideEveryRangeAsksForTheModelAgain) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_fixture_catalogue(ctx);
    // The only range ends at 360; the model's list (305, 350) lets 385 stand.
    ctx.CID.RANGE_NO = 1;
    ASSERT_TRUE(ctx.CIDRANGE.get(key::CID_KEY1));
    ctx.CID.HIGH_CID = 360;
    ASSERT_TRUE(ctx.CIDRANGE.change());
    WorksheetScript s(p);
    s.at("no visible field", 1).key(key::Enter);
    s.at("answer row 9", 2).type("1969 Camaro");
    s.at("Engine Manufacturers", 3).key(key::Enter);
    s.at("Available Engine Models", 4).key(key::Enter);
    s.at("answer row 12", 5).type("385");  // within the model's list, above the range
    s.at("Available Engine Models", 7).key(key::Reject);
    CS_FORM3(ctx);
    EXPECT_EQ(p.keys.remaining(), 0u);
    EXPECT_EQ(ctx.WORKSHEET.CID_FOUND, 0);
}

}  // namespace
}  // namespace rs
