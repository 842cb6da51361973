// The link between the calculators and the worksheet: a new worksheet takes over the
// calculator values and computes the rpm at 60 mph (UTIL_2_CS); clearing the
// calculations clears both sides while the link is on (CLR_CALCS).
#include <gtest/gtest.h>

#include "calculators/calculators.h"
#include "selection/selection.h"
#include "support/temp_data.h"

namespace rs {
namespace {

void fill_calculators(UtilityGroup& ut) {
    ut.UT_COMP_RATIO = 9.5;
    ut.UT_DISPLACEMENT = 350;
    ut.UT_TIRE_DIAM = 26.00;
    ut.UT_GEAR_RATIO = 3.73;
    ut.UT_VEH_WEIGHT = 3450;
    ut.UT_BORE = 4.0;  // not shared with the worksheet
    ut.UT_RPM = 3362;
}

void fill_worksheet(WorksheetGroup& ws) {
    ws.VEH_YEAR_MAKE = "1969 Camaro";
    ws.CARB_CODE = 4;
    ws.CAM_FOUND = 1;
    ws.COMP_RATIO = 8.5;
    ws.DISPLACEMENT = 302;
    ws.TIRE_DIAM = 27.00;
    ws.GEAR_RATIO = 3.08;
    ws.RPM_AT_60 = 2200;
    ws.VEH_WEIGHT = 3000;
}

TEST(Util2Cs, NewWorksheetTakesOverTheCalculatorValuesAndComputesTheRpm) {
    testing::TestProgram p(false);
    Context& ctx = p.ctx;
    fill_calculators(ctx.UTILITY);
    fill_worksheet(ctx.WORKSHEET);
    ctx.DUR.RPM_MIN = 2900;  // the row of an earlier selection
    ctx.DUR.RPM_MAX = 3000;
    ctx.TEST_RESULTS = "111111";
    const UtilityGroup calculators = ctx.UTILITY;

    UTIL_2_CS(ctx, worksheet_link());

    WorksheetGroup expected;
    expected.COMP_RATIO = 9.5;
    expected.DISPLACEMENT = 350;
    expected.TIRE_DIAM = 26.00;
    expected.GEAR_RATIO = 3.73;
    expected.RPM_AT_60 = 2894;
    expected.VEH_WEIGHT = 3450;
    EXPECT_EQ(ctx.WORKSHEET, expected);
    EXPECT_EQ(ctx.TEST_RESULTS.str(), "011111");
    EXPECT_EQ(ctx.FROM_WORKSHEET, 1);
    EXPECT_EQ(ctx.UTILITY, calculators);
}

TEST(Util2Cs, EmptyCalculatorsGiveAnEmptyWorksheet) {
    testing::TestProgram p(false);
    Context& ctx = p.ctx;
    fill_worksheet(ctx.WORKSHEET);
    UTIL_2_CS(ctx, worksheet_link());
    EXPECT_EQ(ctx.WORKSHEET, WorksheetGroup{});  // no tyre: 0 rpm, no division by zero
    EXPECT_EQ(ctx.FROM_WORKSHEET, 1);
}

TEST(ClrCalcs, ClearsTheCalculatorsAndWhileLinkedTheSixSharedWorksheetValues) {
    for (std::uint8_t linked : {std::uint8_t{0}, std::uint8_t{1}}) {
        testing::TestProgram p(false);
        Context& ctx = p.ctx;
        fill_calculators(ctx.UTILITY);
        fill_worksheet(ctx.WORKSHEET);
        ctx.FROM_WORKSHEET = linked;
        WorksheetGroup expected = ctx.WORKSHEET;
        if (linked) {
            expected.COMP_RATIO = 0;
            expected.DISPLACEMENT = 0;
            expected.TIRE_DIAM = 0;
            expected.GEAR_RATIO = 0;
            expected.RPM_AT_60 = 0;
            expected.VEH_WEIGHT = 0;
        }

        CLR_CALCS(ctx);

        EXPECT_EQ(ctx.UTILITY, UtilityGroup{}) << "linked " << int{linked};
        EXPECT_EQ(ctx.WORKSHEET, expected) << "linked " << int{linked};
        EXPECT_EQ(ctx.FROM_WORKSHEET, linked);
    }
}

}  // namespace
}  // namespace rs
