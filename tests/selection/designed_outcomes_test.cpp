// The sample catalogue's designed outcomes, answer by answer as the worksheet passes
// them to the computations: displacement range, duration row with the weight-class
// move, rpm at 60 mph, the six tests, the decision with at most one step, and the cam.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "data/procedures.h"
#include "selection/selection.h"
#include "selection/suitability.h"
#include "support/temp_data.h"
#include "catalog/catalog.h"

namespace rs {
namespace {

// One worksheet's answers with the values expected at each stage. The answers stand in the order
// the test gives them, and the two defaulted members at the end are filled only for a row that
// steps.
struct Outcome {
    const char* name;
    std::uint8_t model;
    // The displacement is in the engine's own unit, so the cc rows hold figures such as 2792 and
    // are ranged only after CALC_CID.
    std::int16_t displacement, lifter;
    std::uint8_t weight_class;
    std::int16_t usage;
    double tire, gear;
    const char* trans;
    std::int16_t stall, carb, intake;
    double comp;
    std::int16_t exhaust;
    // Expected.
    std::int16_t rpm, range, row_usage, row_class;
    // One digit per test in the order rpm, stall, carburettor, intake, compression, exhaust: 1
    // passed, 0 below the row's limits, 2 above. So "111101" is a compression ratio that is too
    // low.
    const char* first;  // results of the single tests
    const char* cam;    // part number; nullptr for the custom grind
    // After a step: the new row's class and the results of its retest.
    std::int16_t step_class = 0;
    // nullptr means no retest ran, so the first results must still stand at the end.
    const char* retest = nullptr;
};

// The rpm figures can be checked by hand: 60 mph is 63360 inches a minute, and 63360 / (pi x
// 25.85) x 3.08 gives 2403 for the first row.
const Outcome outcomes[] = {
    {"exact class", 11, 350, 1, 2, 2, 25.85, 3.08, "AUTO", 1800, 4, 2, 9.0, 2, 2403, 5, 2, 270, "111111",
     "HL11-270H"},
    {"class above", 12, 454, 1, 3, 2, 30.61, 3.73, "AUTO", 1800, 4, 1, 8.5, 1, 2458, 7, 1, 270, "111111",
     "HL12-280H"},
    {"fall-back below", 41, 401, 3, 1, 5, 28.00, 4.56, "AUTO", 5000, 8, 4, 12.5, 5, 3285, 6, 6, 320, "111111",
     "HL41-300S"},
    {"beyond the tolerance", 61, 350, 2, 2, 3, 26.00, 3.42, "AUTO", 2400, 4, 3, 9.5, 4, 2653, 5, 3, 280,
     "111111", nullptr},
    {"no cam for model and lifter", 72, 455, 2, 2, 2, 27.20, 3.08, "AUTO", 1800, 5, 1, 8.5, 1, 2284, 7, 2, 280,
     "111111", nullptr},
    {"failed test steps down", 21, 302, 1, 2, 3, 28.00, 2.41, "MANUAL", 0, 4, 3, 9.5, 2, 1736, 4, 3, 280,
     "011111", "HL21-270H", 270, "011111"},
    {"cc engine", 29, 2792, 1, 2, 2, 25.85, 3.40, "MANUAL", 0, 1, 1, 8.2, 1, 2653, 2, 2, 260, "111111",
     "HL29-260H"},
    {"cc OHC engine, light car", 81, 2366, 5, 1, 2, 27.00, 4.10, "MANUAL", 0, 2, 2, 9.0, 2, 3063, 1, 3, 260,
     "111111", "HL81-260F"},
    {"step refused", 12, 454, 1, 3, 2, 30.61, 3.73, "AUTO", 1800, 4, 1, 7.8, 1, 2458, 7, 1, 270, "111101",
     nullptr},
};

TEST(DesignedOutcomes, SampleCatalogueGivesEachDesignedCam) {
    testing::TestProgram p(false);
    Context& ctx = p.ctx;
    std::ostringstream out, err;
    ASSERT_EQ(tools::build_catalogue(std::string(REVSCOUT_SOURCE_DIR) + "/catalog", ctx.data_dir, out, err), 0)
        << err.str();
    for (TableBase* t : ctx.tables()) ASSERT_TRUE(t->open(ctx.data_dir)) << t->name() << ": " << t->error_text();
    // The test mode comes from the built configuration. Mode 02 steps only when the first failure
    // is a 0, which both failing rows here rely on.
    LOAD_CFG(ctx);
    ASSERT_EQ(ctx.CONFIG.CONFIG_1, "02");

    for (const Outcome& o : outcomes) {
        WorksheetGroup& ws = ctx.WORKSHEET;
        // Clears the previous row's answers and its cam choice, so that nothing carries over
        // between rows.
        ws = {};
        ws.MODEL_NO = o.model;
        ctx.MOD.MODEL_NO = o.model;
        ASSERT_TRUE(ctx.ENGMODL.get(key::MOD_KEY2)) << o.name;
        ws.DISPLACEMENT = o.displacement;
        ws.CID_VALUE = CALC_CID(ctx);
        CID_LU(ctx);
        EXPECT_EQ(ws.CID_FOUND, 1) << o.name;
        EXPECT_EQ(ws.CID_RANGE, o.range) << o.name;

        ws.LIFTER_CODE = o.lifter;
        ws.WEIGHT_CLASS = o.weight_class;
        ws.USAGE_NO = o.usage;
        ctx.USE.USAGE_NO = o.usage;
        ASSERT_TRUE(ctx.USAGE.get(key::USE_KEY1)) << o.name;
        // Needs the range from CID_LU as well as the usage and weight class. Usage 2 with weight
        // class 3 lands on row 1, and usage 5 with class 1 on row 6.
        USE_EDIT(ctx);
        EXPECT_EQ(ctx.DUR.USAGE_NO, o.row_usage) << o.name;
        EXPECT_EQ(ws.DURATION_NO, o.row_class) << o.name;

        ws.TIRE_DIAM = o.tire;
        ws.GEAR_RATIO = o.gear;
        // Must come before the first test: a manual gearbox skips the stall test, and its digit
        // then stays at the 1 set here.
        ctx.TEST_RESULTS = ALL_PASSED;
        CS_RPM_TEST(ctx);
        EXPECT_EQ(ws.RPM_AT_60, o.rpm) << o.name;
        ws.TRANS_TYPE = o.trans;
        ws.STALL_RPM = o.stall;
        if (ws.TRANS_TYPE == "AUTO") CS_STAL_TEST(ctx);  // a manual gearbox skips the stall answer
        ws.CARB_CODE = o.carb;
        CS_CARB_TEST(ctx);
        ws.INTAKE_CODE = o.intake;
        CS_INT_TEST(ctx);
        ws.COMP_RATIO = o.comp;
        CS_COMP_TEST(ctx);
        ws.EXHAUST_CODE = o.exhaust;
        CS_EXH_TEST(ctx);
        EXPECT_EQ(ctx.TEST_RESULTS.str(), o.first) << o.name;

        ctx.TEST_STATE = 0;
        CS_TEST(ctx);
        // State 0 means CS_TEST has already settled the cam. Otherwise CS_TEST2 tries one step:
        // the 302 goes from 280 to 270 and keeps its cam though rpm still fails, while the 454
        // with 7.8 compression is already on usage row 1, so it stays at 270 and gets the custom
        // grind offer.
        if (ctx.TEST_STATE > 0) CS_TEST2(ctx);
        EXPECT_EQ(ctx.DUR.DURATION, o.step_class ? o.step_class : o.row_class) << o.name;
        EXPECT_EQ(ctx.TEST_RESULTS.str(), o.retest ? o.retest : o.first) << o.name;
        EXPECT_EQ(ws.CAM_FOUND, o.cam ? 1 : 0) << o.name;
        EXPECT_EQ(ctx.CAM_MSG.clip(), o.cam ? std::string("Part no.  ") + o.cam : CUSTOM_GRIND_MSG) << o.name;
    }
}

}  // namespace
}  // namespace rs
