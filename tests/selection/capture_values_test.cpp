// Capture of the typed answers that are checked against the catalogue: the nearest
// vehicle-weight row and its weight class, and the tyre diameter limits.
#include <gtest/gtest.h>

#include "runtime/keys.h"
#include "selection/worksheet_fixture.h"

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

}  // namespace
}  // namespace rs
