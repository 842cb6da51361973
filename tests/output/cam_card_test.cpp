// The cam card: its timing points against hand-worked figures, the lobe model through
// the published points, and the card at the counter (F5 on the recommendation), cell
// for cell, with the recommendation back as it was after any key.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "output/cam_card.h"
#include "output/output.h"
#include "runtime/keys.h"
#include "selection/worksheet_fixture.h"

namespace rs {
namespace {

using testing::attr;
using testing::cells;
using testing::TestProgram;

CamRecord cam_of(int int_adv, int exh_adv, int int_050, int exh_050, double int_lift, double exh_lift, int sep) {
    CamRecord c;
    c.PART_NO = "TEST-1";
    c.INT_ADV_DUR = static_cast<std::int16_t>(int_adv);
    c.EXH_ADV_DUR = static_cast<std::int16_t>(exh_adv);
    c.INT_DUR_050 = static_cast<std::int16_t>(int_050);
    c.EXH_DUR_050 = static_cast<std::int16_t>(exh_050);
    c.INT_LIFT = int_lift;
    c.EXH_LIFT = exh_lift;
    c.LOBE_SEP = static_cast<std::int16_t>(sep);
    return c;
}

// The calculator's own two cases, through the formulas the card uses.
TEST(CamTiming, TheCalculatorsCases) {
    const TimingPoints a = timing_points(270, 280, 110, 4);
    EXPECT_EQ(a.int_cl, 106);
    EXPECT_EQ(a.exh_cl, 114);
    EXPECT_EQ(a.int_open, 29);
    EXPECT_EQ(a.int_close, 61);
    EXPECT_EQ(a.exh_open, 74);
    EXPECT_EQ(a.exh_close, 26);
    EXPECT_EQ(a.overlap, 55);
    const TimingPoints b = timing_points(265, 265, 112, 0);
    EXPECT_EQ(b.int_cl, 112);
    EXPECT_EQ(b.exh_cl, 112);
    EXPECT_EQ(b.int_open, 20.5);
    EXPECT_EQ(b.int_close, 64.5);
    EXPECT_EQ(b.exh_open, 64.5);
    EXPECT_EQ(b.exh_close, 20.5);
    EXPECT_EQ(b.overlap, 41);
}

// Each row of the printed table as the card writes it, worked by hand:
// opens = half duration - centreline, closes = half duration + centreline - 180,
// overlap = intake opens + exhaust closes, all straight up.
TEST(CamCard, TimingPointsAsACardWritesThem) {
    struct Case {
        const char* name;
        CamRecord cam;
        // advertised: int opens, int closes, exh opens, exh closes, overlap; the same at .050"
        std::array<const char*, 5> adv, at050;
        const char* int_cl;
        const char* exh_cl;
    } cases[] = {
        // 130-112, 130+112-180, 135+112-180, 135-112; at .050" 103-112 = -9, 108-112 = -4.
        {"HL11-260H", cam_of(260, 270, 206, 216, 0.443, 0.465, 112),
         {"18 BTDC", "62 ABDC", "67 BBDC", "23 ATDC", "41"},
         {"9 ATDC", "35 ABDC", "40 BBDC", "4 BTDC", "-13"}, "112 ATDC", "112 BTDC"},
        // The calculator's second case, on a card: halves stay halves.
        {"265 on 112", cam_of(265, 265, 211, 211, 0.450, 0.450, 112),
         {"20.5 BTDC", "64.5 ABDC", "64.5 BBDC", "20.5 ATDC", "41"},
         {"6.5 ATDC", "37.5 ABDC", "37.5 BBDC", "6.5 BTDC", "-13"}, "112 ATDC", "112 BTDC"},
        // Short durations: every point at .050" on the other side of its dead centre
        // (70-110 = -40 and 70+110-180 = 0 for 140; 65+110-180 = -5 for 130); the
        // advertised intake opens at TDC itself (110-110).
        {"short", cam_of(220, 230, 140, 130, 0.300, 0.300, 110),
         {"TDC", "40 ABDC", "45 BBDC", "5 ATDC", "5"},
         {"40 ATDC", "BDC", "5 ABDC", "45 BTDC", "-85"}, "110 ATDC", "110 BTDC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CamCard card = cam_card(c.cam, 1.5);
        EXPECT_EQ(card.advance, 0);
        const CamCardPage page = cam_card_page(card, "1969 Camaro", "Chevrolet");
        auto row = [&](const std::string& label, int nth = 0) -> const CamCardPage::Row& {
            for (const auto& r : page.rows)
                if (r.label == label && nth-- == 0) return r;
            static const CamCardPage::Row none{"?", "?", "?"};
            ADD_FAILURE() << "no row " << label;
            return none;
        };
        EXPECT_EQ(row("  Opens", 0).intake, c.adv[0]);
        EXPECT_EQ(row("  Closes", 0).intake, c.adv[1]);
        EXPECT_EQ(row("  Opens", 0).exhaust, c.adv[2]);
        EXPECT_EQ(row("  Closes", 0).exhaust, c.adv[3]);
        EXPECT_EQ(row("Overlap, advertised").intake, c.adv[4]);
        EXPECT_EQ(row("  Opens", 1).intake, c.at050[0]);
        EXPECT_EQ(row("  Closes", 1).intake, c.at050[1]);
        EXPECT_EQ(row("  Opens", 1).exhaust, c.at050[2]);
        EXPECT_EQ(row("  Closes", 1).exhaust, c.at050[3]);
        EXPECT_EQ(row("Overlap at .050\"").intake, c.at050[4]);
        EXPECT_EQ(row("Centerline").intake, c.int_cl);
        EXPECT_EQ(row("Centerline").exhaust, c.exh_cl);
    }
}

TEST(CamCard, TheRestOfThePage) {
    const CamCardPage page =
        cam_card_page(cam_card(cam_of(260, 270, 206, 216, 0.443, 0.465, 112), 1.5), "1969 Camaro", "Chevrolet 350");
    EXPECT_EQ(page.title, "Cam card  TEST-1");
    EXPECT_EQ(page.heading, (std::vector<std::string>{"Vehicle: 1969 Camaro", "Engine:  Chevrolet 350"}));
    ASSERT_GE(page.rows.size(), 12u);
    auto has = [&](const char* label, const char* in, const char* ex) {
        return std::any_of(page.rows.begin(), page.rows.end(),
                           [&](const auto& r) { return r.label == label && r.intake == in && r.exhaust == ex; });
    };
    EXPECT_TRUE(has("", "Intake", "Exhaust"));
    EXPECT_TRUE(has("Advertised duration", "260", "270"));
    EXPECT_TRUE(has("Duration at .050\"", "206", "216"));
    EXPECT_TRUE(has("Valve lift, 1.50 rockers", "0.443", "0.465"));
    EXPECT_TRUE(has("Lobe separation", "112", ""));
    ASSERT_EQ(page.notes.size(), 2u);
    EXPECT_NE(page.notes[0].find("straight up (0 degrees advance)"), std::string::npos);
    EXPECT_NE(page.notes[1].find("modelled"), std::string::npos);
}

// The lobe model passes through the published figures: zero outside the advertised
// duration, .050" at the .050" duration, the full lift at the centreline, falling in
// between, the same on both sides.
TEST(CamCard, TheLobeModelPassesThroughThePublishedFigures) {
    struct Case {
        int adv, d050;
        double lift;
    } cases[] = {{260, 206, 0.443}, {270, 216, 0.465}, {320, 274, 0.603}, {240, 150, 0.300}, {200, 198, 0.700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.adv) + "/" + std::to_string(c.d050));
        EXPECT_DOUBLE_EQ(lobe_lift(c.adv, c.d050, c.lift, 0), c.lift);
        EXPECT_NEAR(lobe_lift(c.adv, c.d050, c.lift, c.d050 / 2.0), 0.050, 1e-9);
        EXPECT_NEAR(lobe_lift(c.adv, c.d050, c.lift, -c.d050 / 2.0), 0.050, 1e-9);
        EXPECT_EQ(lobe_lift(c.adv, c.d050, c.lift, c.adv / 2.0), 0.0);
        EXPECT_EQ(lobe_lift(c.adv, c.d050, c.lift, -c.adv / 2.0 - 1), 0.0);
        EXPECT_GT(lobe_lift(c.adv, c.d050, c.lift, c.adv / 2.0 - 0.5), 0.0);
        for (double x = 0; x + 1 < c.adv / 2.0; x += 1)
            EXPECT_GT(lobe_lift(c.adv, c.d050, c.lift, x), lobe_lift(c.adv, c.d050, c.lift, x + 1)) << x;
    }
    // Figures the model cannot meet still give a lobe: through the lift and the
    // advertised duration.
    EXPECT_DOUBLE_EQ(lobe_lift(260, 270, 0.4, 0), 0.4);
    EXPECT_EQ(lobe_lift(260, 270, 0.4, 130), 0.0);
    EXPECT_DOUBLE_EQ(lobe_lift(260, 206, 0.04, 0), 0.04);
    EXPECT_EQ(lobe_lift(0, 0, 0.4, 0), 0.0);
}

// The curves over one cycle: the exhaust's peak at 360 less its centreline, the
// intake's at 360 plus its centreline, both open only around the overlap's TDC.
TEST(CamCard, TheCurvesPeakAtTheCentrelines) {
    const CamCard card = cam_card(cam_of(260, 270, 206, 216, 0.443, 0.465, 112), 1.5);
    const std::vector<double> in = intake_curve(card), ex = exhaust_curve(card);
    ASSERT_EQ(in.size(), 721u);
    ASSERT_EQ(ex.size(), 721u);
    EXPECT_EQ(std::max_element(in.begin(), in.end()) - in.begin(), 472);
    EXPECT_EQ(std::max_element(ex.begin(), ex.end()) - ex.begin(), 248);
    EXPECT_DOUBLE_EQ(in[472], 0.443);
    EXPECT_DOUBLE_EQ(ex[248], 0.465);
    // Intake open from 342 (18 BTDC) to 602 (62 ABDC), exhaust from 113 (67 BBDC) to 383.
    std::vector<int> both;
    for (int d = 0; d <= 720; ++d)
        if (in[static_cast<std::size_t>(d)] > 0 && ex[static_cast<std::size_t>(d)] > 0) both.push_back(d);
    ASSERT_FALSE(both.empty());
    EXPECT_EQ(both.front(), 343);
    EXPECT_EQ(both.back(), 382);
    EXPECT_EQ(in[342], 0.0);
    EXPECT_EQ(ex[383], 0.0);
}

void set_up_cam(Context& ctx) {
    ctx.CAM = testing::fixture_cam();
    ctx.MOD.ROCKER_RATIO = 1.5;
    ctx.CAM_MSG = "Part no.  HL11-270H";
    ctx.WORKSHEET.CAM_FOUND = 1;
    ctx.WORKSHEET.VEH_YEAR_MAKE = "1969 Camaro";
}

// The card of the fixture's HL11-270H (270/276, 212/218 at .050", .447/.454, 112) at
// the counter, every row: 135-112 = 23 BTDC, 135+112-180 = 67 ABDC, 138+112-180 = 70
// BBDC, 138-112 = 26 ATDC, overlap 49; at .050" 106-112 = -6, 38 ABDC, 41 BBDC, -3,
// overlap -9.
const char* const kCardRows[25] = {
    " Cam card  HL11-270H                                           Halvern Lobeshop ",
    "  Vehicle: 1969 Camaro                                                          ",
    "  Valve    Duration   Opens      Closes     Centerline   Lift                   ",
    "  Intake  adv.  270   23 BTDC    67 ABDC    112 ATDC     0.447                  ",
    "          .050\" 212   6 ATDC     38 ABDC                                        ",
    "  Exhaust adv.  276   70 BBDC    26 ATDC    112 BTDC     0.454                  ",
    "          .050\" 218   41 BBDC    3 BTDC                                         ",
    "  Lobe separation 112    Overlap 49 advertised, -9 at .050\"                     ",
    "  Timed straight up (0 degrees advance); the curves' shape is modelled          ",
    "0.500\"│                                                                         ",
    "      │                       ▄██▄                  ▄▄▄▄                        ",
    "      │                     ▄██████                ▄█████                       ",
    "      │                    ▄████████              ████████▄                     ",
    "      │                   ▄██████████            ██████████                     ",
    "      │                  ▄████████████          ▄███████████                    ",
    "      │                  ██████████████        ▄█████████████                   ",
    "      │                 ███████████████▄       ██████████████▄                  ",
    "      │                █████████████████▄     ████████████████▄                 ",
    "      │               ▄██████████████████▄   ██████████████████▄                ",
    "      │              ▄████████████████████▄ ████████████████████▄               ",
    "0.000\"│           ▄▄█████████████████████▄▄▄▄▄███████████████████▄▄▄            ",
    "      └┴─────────────────┴─────────────────┴─────────────────┴─────────────────┴",
    "deg.   0                180               360               540              720",
    "      TDC               BDC               TDC               BDC              TDC",
    " ██ Intake   ██ Exhaust   ██ Both open (overlap)        Press any key to return ",
};

TEST(CamCardScreen, F5ShowsTheCardAndAnyKeyBringsTheRecommendationBack) {
    TestProgram p;
    Context& ctx = p.ctx;
    set_up_cam(ctx);
    std::array<Cell, kRows * kCols> before{};
    bool cursor_before = true;
    p.keys.probe([&] {
        before = ctx.rt.screen.cells();
        cursor_before = ctx.rt.screen.cursor_visible();
    });
    p.keys.push(key::F5);
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        for (int r = 1; r <= kRows; ++r) {
            EXPECT_EQ(testing::row(s, r), kCardRows[r - 1]) << "row " << r;
        }
        // The lift axis: the top of the picture is 0.5", the bottom 0.
        EXPECT_EQ(cells(s, 10, 1, 7), "0.500\"│");
        EXPECT_EQ(cells(s, 21, 1, 7), "0.000\"│");
        // Each column filled from the bottom, in half cells (a full block 2, a lower
        // half 1); the highest columns of each curve are those of its centreline
        // (exhaust 248: column 32.3, counting degree 0 as the left edge of column 8;
        // intake 472: column 55.2) or next to them.
        std::array<int, 81> height{};
        for (int c = 8; c <= 79; ++c) {
            bool seen_blank = false;
            for (int r = 21; r >= 10; --r) {
                const Cell& cell = s.at(r, c);
                if (cell.ch == ' ') {
                    seen_blank = true;
                    continue;
                }
                EXPECT_FALSE(seen_blank) << "a gap under row " << r << ", column " << c;
                height[static_cast<std::size_t>(c)] += cell.ch == 0xDB ? 2 : 1;
            }
        }
        auto highest = [&](int from, int to) {
            int high = 0;
            std::vector<int> at;
            for (int c = from; c <= to; ++c) high = std::max(high, height[static_cast<std::size_t>(c)]);
            for (int c = from; c <= to; ++c)
                if (height[static_cast<std::size_t>(c)] == high) at.push_back(c);
            return at;
        };
        // .454" of 0.5" in 24 half cells: 22; .447": 21.
        const std::vector<int> exhaust_top = highest(8, 43), intake_top = highest(44, 79);
        EXPECT_EQ(height[32], 22);
        EXPECT_EQ(height[55], 21);
        EXPECT_TRUE(std::find(exhaust_top.begin(), exhaust_top.end(), 32) != exhaust_top.end());
        EXPECT_TRUE(std::find(intake_top.begin(), intake_top.end(), 55) != intake_top.end());
        // The flat top of a curve in this coarse grid is centred on the centreline.
        EXPECT_NEAR((exhaust_top.front() + exhaust_top.back()) / 2.0, 32.3, 1.0);
        EXPECT_NEAR((intake_top.front() + intake_top.back()) / 2.0, 55.2, 1.0);
        // Closed valves: nothing before the exhaust opens (70 BBDC: degree 110,
        // column 19) or after the intake closes (67 ABDC: 607, column 68).
        EXPECT_EQ(height[18], 0);
        EXPECT_GT(height[20], 0);
        EXPECT_GT(height[68], 0);
        EXPECT_EQ(height[69], 0);
        // Exhaust red, intake cyan, on black; only the overlap's columns, around TDC
        // (degrees 337 to 386: columns 42 to 46), hold the overlap's colour.
        EXPECT_EQ(attr(s, 21, 32), 0x04);
        EXPECT_EQ(attr(s, 21, 55), 0x03);
        std::vector<int> overlap_cols;
        for (int c = 8; c <= 79; ++c) {
            const int a = attr(s, 21, c);
            if ((a & 0x0F) == 6 || (a >> 4) == 6) overlap_cols.push_back(c);
        }
        EXPECT_EQ(overlap_cols, (std::vector<int>{42, 43, 44, 45, 46}));
        // The colours of the rows: title, table, its heading, the key and the prompt.
        EXPECT_EQ(attr(s, 1, 1), 0x4F);
        EXPECT_EQ(attr(s, 4, 3), 0x71);
        EXPECT_EQ(attr(s, 3, 3), 0x70);
        EXPECT_EQ(attr(s, 25, 2), 0x03);
        EXPECT_EQ(attr(s, 25, 14), 0x04);
        EXPECT_EQ(attr(s, 25, 27), 0x06);
        EXPECT_EQ(attr(s, 25, 57), 0x4E);
        EXPECT_FALSE(s.cursor_visible());
    });
    p.keys.push('x');  // any key
    p.keys.probe([&] {
        EXPECT_TRUE(ctx.rt.screen.cells() == before) << "the recommendation is not back cell for cell";
        EXPECT_EQ(ctx.rt.screen.cursor_visible(), cursor_before);
        EXPECT_EQ(cells(ctx.rt.screen, 23, 52, 23), "Press Enter to Continue");
    });
    p.keys.push(key::Enter);
    ctx.ACTION = 4;
    CS2_DSP1(ctx);
    EXPECT_EQ(ctx.ACTION, 0);  // Enter on the prompt, as before F5
    EXPECT_EQ(ctx.rt.screen.bells(), 0);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

// Keys that do something elsewhere only close the card: F8 prints nothing, Esc does
// not leave the recommendation.
TEST(CamCardScreen, EveryKeyOnlyClosesTheCard) {
    for (int k : {key::Esc, key::F8, key::Enter, key::F5, key::F1}) {
        SCOPED_TRACE(k);
        TestProgram p;
        Context& ctx = p.ctx;
        set_up_cam(ctx);
        p.keys.push(key::F5);
        p.keys.push(k);
        p.keys.probe([&] { EXPECT_EQ(cells(ctx.rt.screen, 23, 52, 23), "Press Enter to Continue"); });
        p.keys.push(key::Enter);
        ctx.ACTION = 4;
        CS2_DSP1(ctx);
        EXPECT_EQ(ctx.ACTION, 0);
        EXPECT_FALSE(std::filesystem::exists(p.spool_dir())) << "a key on the card printed";
    }
}

// A custom grind has no card: F5 there is a key like any other at the prompt, a beep.
TEST(CamCardScreen, TheCustomGrindHasNoCard) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::add_message(ctx, 32, "We will grind a cam for your combination.");
    ctx.CAM_MSG = "Let us custom grind a cam for you!";
    std::array<Cell, kRows * kCols> before{};
    p.keys.probe([&] { before = ctx.rt.screen.cells(); });
    p.keys.push(key::F5);
    p.keys.probe([&] { EXPECT_TRUE(ctx.rt.screen.cells() == before); });
    p.keys.push(key::Enter);
    CS2_DSP2(ctx);
    EXPECT_EQ(ctx.rt.screen.bells(), 1);
}

}  // namespace
}  // namespace rs
