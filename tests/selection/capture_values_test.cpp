// Capture of the typed answers that are checked against the catalogue: the nearest
// vehicle-weight row and its weight class, and the tyre diameter limits.
#include <gtest/gtest.h>

#include <functional>

#include "calculators/calculators.h"
#include "runtime/keys.h"
#include "selection/worksheet_fixture.h"
#include "support/screen_rows.h"

namespace rs {
namespace {

using testing::TestProgram;

TEST(CaptureWeight, TypedWeightTakesTheNearestRowLighterOnATie) {
    struct Case {
        std::int32_t typed;
        std::int32_t row;
        std::uint8_t cls;
    } cases[] = {
        {3500, 3500, 2},   // exactly a row
        {3000, 2500, 1},   // halfway: the lighter row
        {3001, 3500, 2},   // just past halfway
        {2999, 2500, 1},
        {9000, 4500, 3},   // above the heaviest
        {1, 2500, 1},      // below the lightest
        {4499, 4500, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TestProgram p;
        Context& ctx = p.ctx;
        testing::add_weight(ctx, 2500, "Compact", 1);
        testing::add_weight(ctx, 3500, "Mid-size", 2);
        testing::add_weight(ctx, 4500, "Full-size", 3);
        ctx.VEH = {};
        ctx.WORKSHEET.VEH_WEIGHT = c.typed;
        ctx.ACTION = 2;
        GET_WEIGHT(ctx);
        EXPECT_EQ(ctx.VEH.WEIGHT, c.row);
        EXPECT_EQ(ctx.WORKSHEET.WEIGHT_CLASS, c.cls);
        EXPECT_EQ(ctx.WORKSHEET.VEH_WEIGHT, c.typed);  // the typed weight is kept
        EXPECT_EQ(ctx.ACTION, 2);
    }
}

TEST(CaptureWeight, WeightLeftAtZeroAndTheListLeftStaysZero) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::add_weight(ctx, 3500, "Mid-size", 2);
    ctx.WORKSHEET.VEH_WEIGHT = 0;
    ctx.WORKSHEET.WEIGHT_CLASS = 0;
    ctx.ACTION = 2;
    p.keys.push(key::Esc);  // leaves the vehicle list
    GET_WEIGHT(ctx);
    EXPECT_EQ(ctx.WORKSHEET.VEH_WEIGHT, 0);
    EXPECT_EQ(ctx.WORKSHEET.WEIGHT_CLASS, 0);
    EXPECT_EQ(ctx.ACTION, 2);
}

TEST(CaptureTire, DiameterStrictlyInsideTheLimitsStandsOthersOpenTheList) {
    struct Case {
        double diam;
        bool refused;
    } cases[] = {{26.0, false}, {21.01, false}, {35.99, false}, {21.0, true}, {36.0, true}, {0.0, true}, {40.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diam);
        TestProgram p;
        Context& ctx = p.ctx;
        ctx.CONFIG.CONFIG_TIRE_MIN = 21.0;
        ctx.CONFIG.CONFIG_TIRE_MAX = 36.0;
        ctx.WORKSHEET.TIRE_DIAM = c.diam;
        ctx.WORKSHEET.TIRE_SIZE = "OLD SIZE";
        ctx.TIRE_ERROR = 1;
        ctx.ACTION = 2;
        p.keys.push(key::Esc);  // leaves the tyre type menu, and with it the list
        GET_TIRE(ctx);
        EXPECT_EQ(ctx.TIRE_ERROR, c.refused ? 1 : 0);
        EXPECT_DOUBLE_EQ(ctx.WORKSHEET.TIRE_DIAM.value(), c.diam);
        EXPECT_EQ(ctx.WORKSHEET.TIRE_SIZE.clip(), "OLD SIZE");
        EXPECT_EQ(ctx.ACTION, 2);
        EXPECT_EQ(p.keys.remaining(), c.refused ? 0u : 1u) << "the list opens only for a refused diameter";
        p.keys_may_remain = !c.refused;
    }
}

// A typed figure refused opens the list in its place, and a line over the screen says
// why for as long as the list is open; the figure 0, which asks for the list, gets no
// line. The line goes where it covers only blanks, away from the list, and leaves no
// mark.
TEST(RefusedAnswer, ALineSaysWhyWhileTheListIsOpen) {
    struct Case {
        const char* name;
        std::function<void(Context&, double)> set;
        std::function<void(Context&)> run;
        double typed;
        std::string line;  // "" : no line
    };
    const Case cases[] = {
        {"displacement", [](Context& c, double v) { c.WORKSHEET.DISPLACEMENT = static_cast<std::int16_t>(v); },
         CS_MEM_DSP4, 454, "454 is outside 262 to 440 for this engine: choose from the list"},
        {"displacement 0", [](Context& c, double v) { c.WORKSHEET.DISPLACEMENT = static_cast<std::int16_t>(v); },
         CS_MEM_DSP4, 0, ""},
        {"displacement below", [](Context& c, double v) { c.WORKSHEET.DISPLACEMENT = static_cast<std::int16_t>(v); },
         CS_MEM_DSP4, 100, "100 is outside 262 to 440 for this engine: choose from the list"},
        {"tyre", [](Context& c, double v) { c.WORKSHEET.TIRE_DIAM = v; }, [](Context& c) { GET_TIRE(c); }, 40,
         "40.00 is not between 21.00 and 36.00 inches: choose from the list"},
        {"tyre at the limit", [](Context& c, double v) { c.WORKSHEET.TIRE_DIAM = v; }, [](Context& c) { GET_TIRE(c); },
         21, "21.00 is not between 21.00 and 36.00 inches: choose from the list"},
        {"tyre 0", [](Context& c, double v) { c.WORKSHEET.TIRE_DIAM = v; }, [](Context& c) { GET_TIRE(c); }, 0, ""},
        {"calculator tyre", [](Context& c, double v) { c.UTILITY.UT_TIRE_DIAM = v; }, GET_TIRE2, 9.5,
         "9.50 is not between 21.00 and 36.00 inches: choose from the list"},
        {"calculator new tyre", [](Context& c, double v) { c.UTILITY.UT_NEW_TIRE_DIAM = v; }, GET_TIRE4, 36,
         "36.00 is not between 21.00 and 36.00 inches: choose from the list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram p;
        Context& ctx = p.ctx;
        Screen& s = ctx.rt.screen;
        // A screen of text with two blank rows: the line takes the lower one.
        for (int r = 1; r <= 25; ++r) s.put_text(r, 1, std::string(80, 'x'), 0x17);
        s.put_text(5, 1, std::string(80, ' '), 0x17);
        s.put_text(9, 1, std::string(80, ' '), 0x17);
        const auto before = s.cells();
        ctx.CONFIG.CONFIG_TIRE_MIN = 21.0;
        ctx.CONFIG.CONFIG_TIRE_MAX = 36.0;
        ctx.WORKSHEET.DISP_LIST = {262, 305, 350, 400};
        c.set(ctx, c.typed);
        p.keys.probe([&] {
            int rows = 0;
            for (int r = 1; r <= 25; ++r) {
                const std::string row = testing::row(s, r);
                if (row.find("choose from the list") == std::string::npos) continue;
                ++rows;
                EXPECT_EQ(r, 9) << "the lowest blank row: " << row;
                EXPECT_EQ(row.substr(2, c.line.size()), c.line);
                EXPECT_EQ(testing::attr(s, r, 3), 0x4E);
            }
            EXPECT_EQ(rows, c.line.empty() ? 0 : 1);
        });
        p.keys.push(key::Esc);  // leaves the list (the tyre type menu) without a choice
        c.run(ctx);
        EXPECT_TRUE(s.cells() == before) << "the line went with the list: " << testing::row(s, 9);
        EXPECT_EQ(s.open_windows(), 0);
    }
}

}  // namespace
}  // namespace rs
