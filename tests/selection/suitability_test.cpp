// The six suitability tests against the limits of the duration row in DUR: the engine
// speed at 60 mph with its whole-number store, and the five limit tests with their
// switches, strict comparisons and result positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selection/selection.h"
#include "selection/suitability.h"
#include "support/temp_data.h"

namespace rs {
namespace {

TEST(EngineSpeed, TyreAndRatioGiveTheSpeedBeforeAndAfterTheWholeNumberStore) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    EXPECT_NEAR(engine_speed_at_60(ctx.PI, 26.00, ctx.MILES_PER_INCH, 3.73), 2893.87, 0.005);

    struct Case {
        double tire, ratio;
        std::int16_t rpm;
    };
    const Case cases[] = {
        {26.00, 3.73, 2894},   // 2893.87 rounded
        {25.85, 3.08, 2403},   // the catalogue's mild street car
        {30.61, 3.73, 2458},   // its heavy pickup
        {0.00, 3.73, 0},       // no tyre: no speed, no division by zero
        {26.00, 0.00, 0},      // no gear ratio
        {0.01, 9.99, 32767},   // far beyond a SHORT: held at its largest value
    };
    for (const Case& c : cases) {
        ctx.WORKSHEET.TIRE_DIAM = c.tire;
        ctx.WORKSHEET.GEAR_RATIO = c.ratio;
        CS_RPM_TEST(ctx);
        EXPECT_EQ(ctx.WORKSHEET.RPM_AT_60, c.rpm) << "tyre " << c.tire << ", ratio " << c.ratio;
    }
}

TEST(EngineSpeed, ResultFollowsTheLimitsOfTheRowAndIsRecomputedEachTime) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    ctx.WORKSHEET.TIRE_DIAM = 26.00;  // with 3.73: 2894 rpm
    ctx.WORKSHEET.GEAR_RATIO = 3.73;

    struct Case {
        const char* name;
        std::int16_t low, high;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"within", 2500, 3000, "111111", "111111"},
        {"below", 2900, 3000, "111111", "011111"},
        {"above", 2000, 2800, "111111", "211111"},
        {"equal to both limits", 2894, 2894, "111111", "111111"},
        // The speed is recomputed when the calculators change the tyre or the ratio:
        // a result from an earlier value must not stay behind.
        {"within after an earlier failure", 2500, 3000, "022222", "122222"},
        {"above, other positions kept", 2000, 2800, "100000", "200000"},
    };
    for (const Case& c : cases) {
        ctx.DUR.RPM_MIN = c.low;
        ctx.DUR.RPM_MAX = c.high;
        ctx.TEST_RESULTS = c.before;
        CS_RPM_TEST(ctx);
        EXPECT_EQ(ctx.TEST_RESULTS.str(), c.after) << c.name;
    }

    // No tyre diameter: 0 rpm, below any lower limit.
    ctx.WORKSHEET.TIRE_DIAM = 0;
    ctx.DUR.RPM_MIN = 1700;
    ctx.TEST_RESULTS = ALL_PASSED;
    CS_RPM_TEST(ctx);
    EXPECT_EQ(ctx.TEST_RESULTS.str(), "011111");
}

// One of the five limit tests: its procedure, its result position and how a case puts
// its answer, limits and switch into the worksheet and DUR.
struct LimitTest {
    const char* name;
    void (*run)(Context&);
    std::size_t position;  // 0 to 5 in TEST_RESULTS
    void (*set)(Context&, double value, double low, double high, std::uint8_t flag);
};

const LimitTest limit_tests[] = {
    {"stall", CS_STAL_TEST, 1,
     [](Context& c, double v, double lo, double hi, std::uint8_t f) {
         c.WORKSHEET.TRANS_TYPE = "AUTO";
         c.WORKSHEET.STALL_RPM = static_cast<std::int16_t>(v);
         c.DUR.STALL_MIN = static_cast<std::int16_t>(lo);
         c.DUR.STALL_MAX = static_cast<std::int16_t>(hi);
         c.DUR.STALL_FLAG = f;
     }},
    {"carburettor", CS_CARB_TEST, 2,
     [](Context& c, double v, double lo, double hi, std::uint8_t f) {
         c.WORKSHEET.CARB_CODE = static_cast<std::int16_t>(v);
         c.DUR.CARB_MIN = static_cast<std::int16_t>(lo);
         c.DUR.CARB_MAX = static_cast<std::int16_t>(hi);
         c.DUR.CARB_FLAG = f;
     }},
    {"intake", CS_INT_TEST, 3,
     [](Context& c, double v, double lo, double hi, std::uint8_t f) {
         c.WORKSHEET.INTAKE_CODE = static_cast<std::int16_t>(v);
         c.DUR.INTAKE_MIN = static_cast<std::int16_t>(lo);
         c.DUR.INTAKE_MAX = static_cast<std::int16_t>(hi);
         c.DUR.INTAKE_FLAG = f;
     }},
    {"compression", CS_COMP_TEST, 4,
     [](Context& c, double v, double lo, double hi, std::uint8_t f) {
         c.WORKSHEET.COMP_RATIO = v;
         c.DUR.COMP_MIN = lo;
         c.DUR.COMP_MAX = hi;
         c.DUR.COMP_FLAG = f;
     }},
    {"exhaust", CS_EXH_TEST, 5,
     [](Context& c, double v, double lo, double hi, std::uint8_t f) {
         c.WORKSHEET.EXHAUST_CODE = static_cast<std::int16_t>(v);
         c.DUR.EXHAUST_MIN = static_cast<std::int16_t>(lo);
         c.DUR.EXHAUST_MAX = static_cast<std::int16_t>(hi);
         c.DUR.EXHAUST_FLAG = f;
     }},
};

TEST(LimitTests, EachWritesOnlyItsOwnPositionWithStrictLimitsAndItsSwitch) {
    struct Case {
        const char* name;
        double value, low, high;
        std::uint8_t flag;
        char before;  // every position before the test
        char own;     // the test's own position after it
    };
    const Case cases[] = {
        {"below", 1, 2, 4, 1, '1', '0'},
        {"equal to the lower limit", 2, 2, 4, 1, '1', '1'},
        {"equal to the upper limit", 4, 2, 4, 1, '1', '1'},
        {"above", 5, 2, 4, 1, '1', '2'},
        {"switch off, far below", 0, 2, 4, 0, '1', '1'},
        // The switch makes the test pass even after an earlier failure in this pass.
        {"switch off after a failure", 9, 2, 4, 0, '0', '1'},
        // A passing answer leaves the position to the reset before the pass.
        {"within after a failure", 3, 2, 4, 1, '2', '2'},
    };
    for (const LimitTest& t : limit_tests) {
        for (const Case& c : cases) {
            testing::TestProgram p(false);
            Context& ctx = p.ctx;
            const std::string before(6, c.before);
            std::string expected = before;
            expected[t.position] = c.own;
            ctx.TEST_RESULTS = before;
            t.set(ctx, c.value, c.low, c.high, c.flag);
            t.run(ctx);
            EXPECT_EQ(ctx.TEST_RESULTS.str(), expected) << t.name << ": " << c.name;
        }
    }
}

TEST(LimitTests, CompressionComparesFractions) {
    testing::TestProgram p(false);
    Context& ctx = p.ctx;
    ctx.DUR.COMP_MIN = 8.0;
    ctx.DUR.COMP_MAX = 9.5;
    ctx.DUR.COMP_FLAG = 1;
    const std::pair<double, const char*> cases[] = {{9.5, "111111"}, {9.51, "111121"}, {7.99, "111101"}};
    for (const auto& [ratio, expected] : cases) {
        ctx.TEST_RESULTS = ALL_PASSED;
        ctx.WORKSHEET.COMP_RATIO = ratio;
        CS_COMP_TEST(ctx);
        EXPECT_EQ(ctx.TEST_RESULTS.str(), expected) << ratio;
    }
}

TEST(LimitTests, ManualTransmissionPassesTheStallTestWhateverTheLimits) {
    testing::TestProgram p(false);
    Context& ctx = p.ctx;
    ctx.DUR.STALL_MIN = 1800;
    ctx.DUR.STALL_MAX = 2600;
    ctx.DUR.STALL_FLAG = 1;
    ctx.WORKSHEET.STALL_RPM = 0;

    ctx.WORKSHEET.TRANS_TYPE = "MANUAL";
    ctx.TEST_RESULTS = "000000";
    CS_STAL_TEST(ctx);
    EXPECT_EQ(ctx.TEST_RESULTS.str(), "010000");

    ctx.WORKSHEET.TRANS_TYPE = "AUTO";
    ctx.TEST_RESULTS = ALL_PASSED;
    CS_STAL_TEST(ctx);
    EXPECT_EQ(ctx.TEST_RESULTS.str(), "101111");
}

}  // namespace
}  // namespace rs
