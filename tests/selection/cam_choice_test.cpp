// The cam choice: the displacement converted for the range look-up (CALC_CID), the
// range that holds it (CID_LU) and the cam for model, lifter type and duration class,
// or the custom grind offer (GET_A_CAM).
#include <gtest/gtest.h>

#include <string>

#include "selection/selection.h"
#include "selection/suitability.h"
#include "support/temp_data.h"

namespace rs {
namespace {

TEST(CalcCid, CubicInchesAndCentimetresOverTheModelsDivisor) {
    struct Case {
        const char* units;
        std::uint8_t divisor;
        std::int16_t displacement;
        double value;
    };
    // The CC, blank and lower-case rows convert at 0.061 cubic inch per cubic centimetre before
    // the division: 5000 x 0.061 = 305, and 305 / 8 = 38.125. A divisor of 0 must give 0.0 rather
    // than reach the division.
    const Case cases[] = {
        {"CI", 1, 350, 350.0},   {"CI", 2, 350, 175.0},  {"CC", 8, 5000, 38.125},
        {"  ", 1, 2792, 170.312}, {"ci", 1, 1000, 61.0},  // only "CI" means cubic inches
        {"CI", 0, 350, 0.0},     {"CC", 0, 5000, 0.0},   // no divisor: no range holds 0
    };
    testing::TestProgram p(false);
    Context& ctx = p.ctx;
    for (const Case& c : cases) {
        ctx.MOD.DISP_UNITS = c.units;
        ctx.MOD.DISP_DIVISOR = c.divisor;
        ctx.WORKSHEET.DISPLACEMENT = c.displacement;
        EXPECT_NEAR(CALC_CID(ctx), c.value, 1e-9) << c.units << " " << c.displacement << " / " << int{c.divisor};
    }
}

TEST(CidLu, LowestNumberedRangeThatHoldsTheValueBetweenExclusiveBounds) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    const struct {
        std::int16_t no;
        double low, high;
    } ranges[] = {{3, 200.0, 300.0}, {1, 89.5, 160.5}, {2, 160.5, 210.5}};
    // Range 3 is added first, so the look-up cannot pass by taking ranges in the order they were
    // added.
    for (const auto& r : ranges) {
        ctx.CID = {};
        ctx.CID.RANGE_NO = r.no;
        ctx.CID.LOW_CID = r.low;
        ctx.CID.HIGH_CID = r.high;
        ASSERT_TRUE(ctx.CIDRANGE.add()) << ctx.CIDRANGE.error_text();
    }

    // Ranges 2 and 3 overlap between 200 and 210.5. At 210.5 itself range 2 no longer holds the
    // value, because its upper bound is exclusive, so range 3 gets it. At 160.5 ranges 1 and 2
    // meet, and neither holds it.
    const std::pair<double, std::int16_t> cases[] = {
        {100.0, 1}, {160.6, 2},
        {205.0, 2},  // in 2 and 3: the lower number wins
        {210.5, 3}, {299.9, 3},
        {89.5, 0},   // a bound belongs to no range
        {160.5, 0}, {300.0, 0}, {0.0, 0}, {1000.0, 0},
    };
    for (const auto& [value, range] : cases) {
        // Both start at values no look-up here produces. The 9 shows that CID_FOUND is written on
        // a miss too, and the 77 that a miss leaves CID_RANGE as it was. Callers must therefore
        // test CID_FOUND before they use the range.
        ctx.WORKSHEET.CID_RANGE = 77;
        ctx.WORKSHEET.CID_FOUND = 9;
        ctx.WORKSHEET.CID_VALUE = value;
        CID_LU(ctx);
        EXPECT_EQ(ctx.WORKSHEET.CID_FOUND, range ? 1 : 0) << value;
        EXPECT_EQ(ctx.WORKSHEET.CID_RANGE, range ? range : 77) << value;
    }
}

TEST(CidLu, EmptyRangeFileFindsNothing) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    ctx.WORKSHEET.CID_VALUE = 350;
    ctx.WORKSHEET.CID_RANGE = 4;
    CID_LU(ctx);
    EXPECT_EQ(ctx.WORKSHEET.CID_FOUND, 0);
    EXPECT_EQ(ctx.WORKSHEET.CID_RANGE, 4);
}

struct CamRow {
    // The class searched for is matched against duration, while the tolerance is measured on
    // int_adv, so a cam can match its class exactly and still be refused.
    std::uint8_t model;
    std::int16_t lifter, duration, int_adv;
    const char* part;
};
// In key order: model 5 with two lifter types, model 6, and model 9 last in the file.
const CamRow cam_rows[] = {
    {9, 1, 250, 255, "D250"}, {5, 1, 280, 300, "A280"}, {5, 1, 240, 244, "A240"}, {5, 2, 250, 250, "B250"},
    {5, 1, 260, 262, "A260"}, {6, 1, 230, 236, "C230"},
};

void start_try(Context& ctx, std::uint8_t model, std::int16_t lifter, std::int16_t duration) {
    // The tolerance is the most by which a cam's INT_ADV_DUR may exceed the DURATION asked for;
    // the expected parts below all depend on this 12.
    ctx.CONFIG.CONFIG_DUR_LIMIT = 12;
    ctx.WORKSHEET.MODEL_NO = model;
    ctx.WORKSHEET.LIFTER_CODE = lifter;
    ctx.DUR.DURATION = duration;
    // An earlier try chose a cam; a custom grind now must not keep its part number.
    ctx.WORKSHEET.CAM_FOUND = 1;
    ctx.WORKSHEET.CAM_PART_NO = "OLD";
    ctx.CAM_MSG = "Part no.  OLD";
}

TEST(GetACam, AtOrAboveTheClassElseBelowWithinTheTolerance) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    // Rows go in with model 9 first and A280 before A240, so finding the nearest class depends on
    // the key order, not on the order of adding.
    for (const CamRow& r : cam_rows) {
        ctx.CAM = {};
        ctx.CAM.MODEL_NO = r.model;
        ctx.CAM.LIFTER_CODE = r.lifter;
        ctx.CAM.DURATION = r.duration;
        ctx.CAM.INT_ADV_DUR = r.int_adv;
        ctx.CAM.PART_NO = r.part;
        ctx.CAM.DESC_LINE[0] = std::string("Cam ") + r.part;
        ASSERT_TRUE(ctx.CAMFILE.add()) << ctx.CAMFILE.error_text();
    }

    struct Case {
        const char* name;
        std::uint8_t model;
        std::int16_t lifter, duration;
        const char* part;  // nullptr: custom grind
    };
    // Traced with the tolerance of 12: asking 250 finds A260, and 262 - 250 = 12 passes; asking
    // 249 gives 13 and fails. That failure does not fall back to A240, although 244 - 249 = -5
    // would pass: a lower class is tried only when none lies at or above. Asking 290 has none
    // above, so A280 is taken with 300 - 290 = 10. The excess is signed, so B250 at 300 gives -50
    // and passes. The rows without a cam have neighbours of another model or lifter type in the
    // key order, which must not be taken.
    const Case cases[] = {
        {"exact class", 5, 1, 260, "A260"},
        {"next class up, exactly at the tolerance", 5, 1, 250, "A260"},
        {"next class up, one beyond the tolerance", 5, 1, 249, nullptr},
        {"exact class, advertised duration beyond the tolerance", 5, 1, 280, nullptr},
        {"above every class: the highest below", 5, 1, 290, "A280"},
        {"far above every class: the negative excess passes", 5, 2, 300, "B250"},
        {"below every class: the lowest above", 5, 1, 235, "A240"},
        {"no cam for the lifter type", 5, 3, 250, nullptr},
        {"no cam for the model", 7, 1, 250, nullptr},
        {"before the first cam of the file", 1, 1, 250, nullptr},
        {"last model of the file, above its classes", 9, 1, 300, "D250"},
        {"beyond the last model of the file", 10, 1, 250, nullptr},
    };
    for (const Case& c : cases) {
        // All cases share one program and one file, so the worksheet has to be set up again before
        // each search. The CAM buffer is not reset here; the search itself must leave the right
        // row in it.
        start_try(ctx, c.model, c.lifter, c.duration);
        GET_A_CAM(ctx);
        if (c.part) {
            EXPECT_EQ(ctx.WORKSHEET.CAM_FOUND, 1) << c.name;
            EXPECT_EQ(ctx.CAM_MSG.clip(), std::string("Part no.  ") + c.part) << c.name;
            EXPECT_EQ(ctx.WORKSHEET.CAM_PART_NO.clip(), c.part) << c.name;
            // The recommendation screens read the chosen cam's row from the buffer.
            EXPECT_EQ(ctx.CAM.DESC_LINE[0].clip(), std::string("Cam ") + c.part) << c.name;
        } else {
            // A refused cam must clear all three results of the earlier try, or the worksheet
            // would show a custom grind beside an old part number.
            EXPECT_EQ(ctx.WORKSHEET.CAM_FOUND, 0) << c.name;
            EXPECT_EQ(ctx.CAM_MSG.clip(), CUSTOM_GRIND_MSG) << c.name;
            EXPECT_TRUE(ctx.WORKSHEET.CAM_PART_NO.blank()) << c.name;
        }
    }
}

TEST(GetACam, EmptyCamFileOffersTheCustomGrind) {
    testing::TestProgram p;
    Context& ctx = p.ctx;
    // The same request finds A260 when the cams above are in the file, so only the empty file
    // explains the custom grind here.
    start_try(ctx, 5, 1, 260);
    GET_A_CAM(ctx);
    EXPECT_EQ(ctx.WORKSHEET.CAM_FOUND, 0);
    EXPECT_EQ(ctx.CAM_MSG.clip(), CUSTOM_GRIND_MSG);
}

}  // namespace
}  // namespace rs
