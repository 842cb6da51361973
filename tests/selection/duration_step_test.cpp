// The duration row of the answers (USE_EDIT with its weight-class move), the test
// decision of each test mode (CS_TEST) and the one duration step with its retest and
// cam choice (CS_TEST2), over a small duration table and a cam for every class.
#include <gtest/gtest.h>

#include <string>

#include "selection/selection.h"
#include "selection/suitability.h"
#include "support/temp_data.h"

namespace rs {
namespace {

constexpr std::uint8_t MODEL = 5;
constexpr std::int16_t LIFTER = 1;

// Two displacement ranges; the duration class rises with the usage. Only the
// carburettor test is switched on, so a case steers the results by its carburettor code.
// Rows are added out of key order: the key, not the order of adding, decides.
struct DurRow {
    std::int16_t range, usage, duration, carb_min, carb_max;
};
const DurRow duration_rows[] = {
    {2, 2, 280, 1, 9}, {1, 2, 250, 3, 4}, {1, 1, 240, 1, 2}, {2, 1, 270, 1, 9}, {1, 3, 260, 5, 6},
};

class DurationStep : public ::testing::Test {
protected:
    void SetUp() override {
        for (const DurRow& r : duration_rows) {
            ctx.DUR = {};
            ctx.DUR.CID_RANGE = r.range;
            ctx.DUR.USAGE_NO = r.usage;
            ctx.DUR.DURATION = r.duration;
            ctx.DUR.CARB_MIN = r.carb_min;
            ctx.DUR.CARB_MAX = r.carb_max;
            ctx.DUR.CARB_FLAG = 1;
            ctx.DUR.RPM_MIN = 0;
            ctx.DUR.RPM_MAX = 32767;
            ASSERT_TRUE(ctx.DURATION.add()) << ctx.DURATION.error_text();
        }
        for (std::int16_t cls = 240; cls <= 280; cls += 10) {
            ctx.CAM = {};
            ctx.CAM.MODEL_NO = MODEL;
            ctx.CAM.LIFTER_CODE = LIFTER;
            ctx.CAM.DURATION = cls;
            ctx.CAM.INT_ADV_DUR = static_cast<std::int16_t>(cls + 2);
            ctx.CAM.PART_NO = "HL5-" + std::to_string(cls);
            ASSERT_TRUE(ctx.CAMFILE.add()) << ctx.CAMFILE.error_text();
        }
        ctx.MES = {};
        ctx.MES.MSG_NO = 8;
        ctx.MES.TEXT_LINE[0] = "Enter the tire diameter";
        ASSERT_TRUE(ctx.MESSAGES.add()) << ctx.MESSAGES.error_text();
        ctx.DUR = {};
        ctx.CAM = {};
        start_try();
    }

    // A new try of a worksheet whose earlier try chose a cam.
    void start_try() {
        ctx.WORKSHEET = {};
        ctx.CONFIG.CONFIG_DUR_LIMIT = 12;
        ctx.WORKSHEET.MODEL_NO = MODEL;
        ctx.WORKSHEET.LIFTER_CODE = LIFTER;
        ctx.WORKSHEET.TRANS_TYPE = "AUTO";
        ctx.WORKSHEET.CAM_FOUND = 1;
        ctx.WORKSHEET.CAM_PART_NO = "HL5-OLD";
        ctx.CAM_MSG = "Part no.  HL5-OLD";
    }

    // The answers up to the usage, as the worksheet has them when USE_EDIT runs.
    void answer(std::int16_t range, std::int16_t usage, std::uint8_t weight_class, std::int16_t carb) {
        ctx.WORKSHEET.CID_RANGE = range;
        ctx.WORKSHEET.USAGE_NO = usage;
        ctx.WORKSHEET.WEIGHT_CLASS = weight_class;
        ctx.WORKSHEET.CARB_CODE = carb;
        ctx.USE.USAGE_NO = usage;
        ctx.USE.USAGE_DESC = "Usage " + std::to_string(usage);
        USE_EDIT(ctx);
    }

    // The tests as the worksheet runs them while its answers are given.
    void run_single_tests() {
        ctx.TEST_RESULTS = ALL_PASSED;
        CS_RPM_TEST(ctx);
        CS_STAL_TEST(ctx);
        CS_CARB_TEST(ctx);
        CS_INT_TEST(ctx);
        CS_COMP_TEST(ctx);
        CS_EXH_TEST(ctx);
        ctx.TEST_STATE = 0;  // the exhaust was captured
    }

    // The recommendation sequence: the decision and at most one step.
    void decide() {
        CS_TEST(ctx);
        if (ctx.TEST_STATE > 0) CS_TEST2(ctx);
    }

    testing::TestProgram p;
    Context& ctx = p.ctx;
};

TEST_F(DurationStep, UsageEditMovesLightCarsTowardsTheWilderRowAndHeavyOnesTowardsTheMilder) {
    struct Case {
        const char* name;
        std::int16_t range, usage;
        std::uint8_t weight_class;
        std::int16_t row_usage, duration;  // the row found in the same range
    };
    const Case cases[] = {
        {"middle weight stays", 1, 2, 2, 2, 250},
        {"unknown class stays", 1, 2, 0, 2, 250},
        {"light car one row on", 1, 2, 1, 3, 260},
        {"heavy car one row back", 1, 2, 3, 1, 240},
        {"light car on the last row of its range", 1, 3, 1, 3, 260},
        {"heavy car on the first row of its range", 2, 1, 3, 1, 270},
        {"heavy car on the first row of the file", 1, 1, 3, 1, 240},
        {"light car on the last row of the file", 2, 2, 1, 2, 280},
    };
    for (const Case& c : cases) {
        ctx.MSG7_TEXT = Msg7Text{};
        answer(c.range, c.usage, c.weight_class, 0);
        EXPECT_EQ(ctx.DUR.CID_RANGE, c.range) << c.name;
        EXPECT_EQ(ctx.DUR.USAGE_NO, c.row_usage) << c.name;
        EXPECT_EQ(ctx.DUR.DURATION, c.duration) << c.name;
        EXPECT_EQ(ctx.WORKSHEET.DURATION_NO, c.duration) << c.name;
        EXPECT_EQ(ctx.WORKSHEET.USAGE_DESC.clip(), "Usage " + std::to_string(c.usage)) << c.name;
        EXPECT_EQ(ctx.MSG7_TEXT.MSG7_LINE1.clip(), "Enter the tire diameter") << c.name;
    }
}

TEST_F(DurationStep, DecisionOfEachTestMode) {
    struct Case {
        const char* mode;
        const char* results;
        std::uint8_t state;
        bool cam_chosen;  // chosen here for the row as found (HL5-250)
    };
    const Case cases[] = {
        {"01", "011111", 0, true},  {"01", "211111", 0, true},
        {"02", "111111", 0, true},  {"02", "211111", 0, true},
        {"02", "120111", 0, true},  // the first failure (above) decides, not the "0" after it
        {"02", "101111", 1, false}, {"03", "111111", 0, true},
        {"03", "211111", 1, false}, {"03", "101111", 1, false},
        {"04", "111111", 3, false}, {"04", "011111", 3, false},
        {"  ", "111111", 3, false},
    };
    for (const Case& c : cases) {
        answer(1, 2, 2, 3);
        ctx.WORKSHEET.CAM_FOUND = 0;
        ctx.CAM_MSG = "";
        ctx.TEST_STATE = 0;
        ctx.CONFIG.CONFIG_1 = c.mode;
        ctx.TEST_RESULTS = c.results;
        CS_TEST(ctx);
        const std::string name = std::string("mode ") + c.mode + ", results " + c.results;
        EXPECT_EQ(ctx.TEST_STATE, c.state) << name;
        EXPECT_EQ(ctx.WORKSHEET.CAM_FOUND, c.cam_chosen ? 1 : 0) << name;
        EXPECT_EQ(ctx.CAM_MSG.clip(), c.cam_chosen ? "Part no.  HL5-250" : "") << name;
        EXPECT_EQ(ctx.TEST_RESULTS.str(), c.results) << name;
    }
}

TEST_F(DurationStep, OneStepWithinTheRangeThenTheRetestAndTheCamOfTheNewRow) {
    struct Case {
        const char* name;
        const char* mode;
        std::int16_t range, usage;
        std::uint8_t weight_class;
        std::int16_t carb;
        const char* first;    // results of the single tests
        std::int16_t row;     // duration class of the row in DUR at the end
        const char* results;  // results at the end
        const char* cam;      // CAM_MSG
        std::uint8_t state;
    };
    const char* custom = "Let us custom grind a cam for you!";
    const Case cases[] = {
        {"below: one row down", "03", 1, 2, 2, 1, "110111", 240, "111111", "Part no.  HL5-240", 2},
        {"above: one row up", "03", 1, 2, 2, 5, "112111", 260, "111111", "Part no.  HL5-260", 2},
        {"still failing after the step: no second step", "03", 1, 2, 2, 0, "110111", 240, "110111",
         "Part no.  HL5-240", 2},
        {"from the row the light car moved to", "03", 1, 1, 1, 1, "110111", 240, "111111", "Part no.  HL5-240",
         2},
        {"mode 02 ignores a failure above", "02", 1, 2, 2, 5, "112111", 250, "112111", "Part no.  HL5-250", 0},
        {"mode 02 steps down", "02", 1, 2, 2, 1, "110111", 240, "111111", "Part no.  HL5-240", 2},
        {"mode 04 steps up as 03", "04", 1, 2, 2, 5, "112111", 260, "111111", "Part no.  HL5-260", 2},
        {"mode 04 with all passed: the row as found", "04", 1, 2, 2, 3, "111111", 250, "111111",
         "Part no.  HL5-250", 2},
        {"mode 01 never steps", "01", 1, 2, 2, 5, "112111", 250, "112111", "Part no.  HL5-250", 0},
        // Refused steps: the buffer back on the row inside the range, no retest, and the
        // earlier try's cam replaced by the custom grind offer.
        {"up from the last row of a range", "03", 1, 3, 2, 7, "112111", 260, "112111", custom, 2},
        {"down from the first row of a range", "03", 2, 1, 2, 0, "110111", 270, "110111", custom, 2},
        {"down from the first row of the file", "03", 1, 1, 2, 0, "110111", 240, "110111", custom, 2},
        {"up from the last row of the file", "03", 2, 2, 2, 10, "112111", 280, "112111", custom, 2},
    };
    for (const Case& c : cases) {
        start_try();  // the earlier try's choice must not survive a refused step
        ctx.CONFIG.CONFIG_1 = c.mode;
        answer(c.range, c.usage, c.weight_class, c.carb);
        run_single_tests();
        EXPECT_EQ(ctx.TEST_RESULTS.str(), c.first) << c.name;
        decide();
        EXPECT_EQ(ctx.DUR.CID_RANGE, c.range) << c.name;
        EXPECT_EQ(ctx.DUR.DURATION, c.row) << c.name;
        EXPECT_EQ(ctx.TEST_RESULTS.str(), c.results) << c.name;
        EXPECT_EQ(ctx.CAM_MSG.clip(), c.cam) << c.name;
        const bool chosen = c.cam != custom;
        EXPECT_EQ(ctx.WORKSHEET.CAM_FOUND, chosen ? 1 : 0) << c.name;
        EXPECT_EQ(ctx.WORKSHEET.CAM_PART_NO.clip(), chosen ? std::string(c.cam).substr(10) : "") << c.name;
        EXPECT_EQ(ctx.TEST_STATE, c.state) << c.name;
    }
}

TEST_F(DurationStep, FirstFailureInResultOrderDecidesTheDirection) {
    // Carburettor 3 passes on the row as found (3..4) and fails on either neighbour.
    const struct {
        const char* results;
        std::int16_t row;
        const char* retest;
    } cases[] = {
        {"101111", 240, "112111"},  // stall below first: down to 240, where 3 is above 1..2
        {"120111", 260, "110111"},  // stall above, carburettor below: up to 260, 3 below 5..6
        {"111112", 260, "110111"},  // only the exhaust above
    };
    for (const auto& c : cases) {
        answer(1, 2, 2, 3);
        ctx.TEST_RESULTS = c.results;
        CS_TEST2(ctx);
        EXPECT_EQ(ctx.DUR.DURATION, c.row) << c.results;
        EXPECT_EQ(ctx.TEST_RESULTS.str(), c.retest) << c.results;
        EXPECT_EQ(ctx.TEST_STATE, 2) << c.results;
    }
}

// After the step every test runs again on the new row: a row whose limits fail only one
// answer shows that one failure, whichever test it is.
TEST_F(DurationStep, EveryTestRunsAgainOnTheRowOfTheStep) {
    struct Case {
        const char* name;
        void (*tighten)(DurRecord&);
        const char* retest;
    };
    const Case cases[] = {
        {"engine speed", [](DurRecord& d) { d.RPM_MIN = 30000; }, "011111"},
        {"stall speed", [](DurRecord& d) { d.STALL_FLAG = 1, d.STALL_MIN = 3000, d.STALL_MAX = 4000; }, "101111"},
        {"intake", [](DurRecord& d) { d.INTAKE_FLAG = 1, d.INTAKE_MIN = 5, d.INTAKE_MAX = 6; }, "111011"},
        {"compression", [](DurRecord& d) { d.COMP_FLAG = 1, d.COMP_MIN = 10, d.COMP_MAX = 12; }, "111101"},
        {"exhaust", [](DurRecord& d) { d.EXHAUST_FLAG = 1, d.EXHAUST_MIN = 5, d.EXHAUST_MAX = 6; }, "111110"},
    };
    auto row_260 = [&] {
        ctx.DURATION.set_start(0);
        while (ctx.DURATION.next()) {
            if (ctx.DUR.DURATION == 260) return;
        }
        FAIL() << "no 260 row";
    };
    for (const Case& c : cases) {
        row_260();
        const DurRecord kept = ctx.DUR;
        c.tighten(ctx.DUR);
        ASSERT_TRUE(ctx.DURATION.change()) << ctx.DURATION.error_text();

        start_try();
        ctx.CONFIG.CONFIG_1 = "03";
        answer(1, 2, 2, 5);  // the carburettor is above the 250 row: one row up, to 260
        run_single_tests();
        ASSERT_EQ(ctx.TEST_RESULTS.str(), "112111") << c.name;
        decide();
        EXPECT_EQ(ctx.DUR.DURATION, 260) << c.name;
        EXPECT_EQ(ctx.TEST_RESULTS.str(), c.retest) << c.name;

        row_260();
        ctx.DUR = kept;
        ASSERT_TRUE(ctx.DURATION.change()) << ctx.DURATION.error_text();
    }
}

}  // namespace
}  // namespace rs
