// The report menu and the repeat prompt: their windows, the choice they leave in
// REPORT_MODE or YES_NO, and Esc or the reject key leaving the variable alone.
#include <gtest/gtest.h>

#include "output/output.h"
#include "runtime/keys.h"
#include "selection/worksheet_fixture.h"

namespace rs {
namespace {

using testing::attr;
using testing::cells;
using testing::TestProgram;
using testing::trimmed;

TEST(ReportMenu, DrawsItsOptions) {
    TestProgram p;
    Context& ctx = p.ctx;
    // Runs while the menu waits for its first key, so the highlight is still where it opened.
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(cells(s, 13, 43, 31), "┌──Your report options are:───┐");
        EXPECT_EQ(cells(s, 15, 46, 26), "SCREEN - Display on screen");
        EXPECT_EQ(cells(s, 17, 46, 25), "PRINT  - Print the report");
        EXPECT_EQ(cells(s, 19, 43, 1), "└");
        // The box takes columns 43 to 73 and rows 13 to 19. Its shadow is therefore in column 74,
        // from one row below the top, and in row 20, from two columns in.
        EXPECT_EQ(cells(s, 14, 74, 1), "█");
        EXPECT_EQ(cells(s, 20, 45, 1), "▀");
        EXPECT_EQ(attr(s, 16, 46), 0x71);
        EXPECT_NE(attr(s, 15, 46), 0x71);  // the highlight on the first item
        EXPECT_EQ(attr(s, 17, 46), 0x71);
    });
    p.keys.push(key::Esc);
    CS2_RPT_MNU(ctx);
    // The test leaves REPORT_MODE as the new program had it, so blank here means that Esc stored
    // no item.
    EXPECT_TRUE(ctx.REPORT_MODE.blank());
    EXPECT_EQ(ctx.rt.last_key(), key::Esc);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

TEST(ReportMenu, ScreenShowsTheCamOrTheCustomGrindPrintPrints) {
    for (int found_case : {1, 0}) {
        const std::uint8_t found = static_cast<std::uint8_t>(found_case);
        SCOPED_TRACE(found);
        TestProgram p;
        Context& ctx = p.ctx;
        testing::add_message(ctx, 32, "Custom grind text");
        ctx.CAM = testing::fixture_cam();
        ctx.WORKSHEET.CAM_FOUND = found;
        ctx.CAM_MSG = found ? "Part no.  HL11-270H" : "Let us custom grind a cam for you!";
        // Two Enter keys are needed on this path: this one takes the highlighted SCREEN item, the
        // later one answers the pause prompt of the screen it opens. The probe between them sees
        // that screen.
        p.keys.push(key::Enter);  // SCREEN
        p.keys.probe([&] {
            EXPECT_EQ(trimmed(ctx, 10, 5, 40).find("RevScout Recommends") != std::string::npos, true);
            if (found)
                EXPECT_EQ(cells(ctx.rt.screen, 14, 45, 3), "270");
            else
                EXPECT_EQ(trimmed(ctx, 15, 4, 71), "Custom grind text");
        });
        p.keys.push(key::Enter);  // leaves the recommendation screen
        CS2_RPT_MNU(ctx);
        EXPECT_EQ(ctx.REPORT_MODE.clip(), "SCREEN");
        EXPECT_EQ(ctx.rt.last_key(), key::Enter);
        EXPECT_EQ(p.keys.remaining(), 0u);
    }
    // PRINT needs no key beyond the Enter that chooses it: no recommendation screen opens, and a
    // further wait would find the script used up.
    TestProgram p;
    p.keys.push(key::Down);
    p.keys.push(key::Enter);
    CS2_RPT_MNU(p.ctx);
    EXPECT_EQ(p.ctx.REPORT_MODE.clip(), "PRINT");
    EXPECT_EQ(p.ctx.rt.last_key(), key::Enter);
}

TEST(ReportMenu, EscOnTheRecommendationScreenReturnsWithEsc) {
    TestProgram p;
    Context& ctx = p.ctx;
    ctx.CAM = testing::fixture_cam();
    ctx.WORKSHEET.CAM_FOUND = 1;
    ctx.REPORT_MODE = "";
    // Enter chooses SCREEN and the Esc after it leaves the recommendation screen. The menu does
    // not ask again, and its caller learns of the Esc through last_key.
    p.keys.push(key::Enter);
    p.keys.push(key::Esc);
    CS2_RPT_MNU(ctx);
    // The item chosen is in REPORT_MODE; the worksheet blanks it on this key.
    EXPECT_EQ(ctx.rt.last_key(), key::Esc);
    p.keys.push(key::Reject);
    // The first half left its chosen item in the variable; blanking it lets the check below show
    // that the reject key stores nothing.
    ctx.REPORT_MODE = "";
    CS2_RPT_MNU(ctx);
    EXPECT_TRUE(ctx.REPORT_MODE.blank());
    EXPECT_EQ(ctx.rt.last_key(), key::Reject);
}

TEST(RepeatPrompt, AsksAndSetsYesNo) {
    TestProgram p;
    Context& ctx = p.ctx;
    ctx.YES_NO = "YES";
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(cells(s, 10, 31, 31), "┌─Would you like to try again?┐");
        EXPECT_EQ(cells(s, 12, 35, 23), "YES - Let me try again.");
        EXPECT_EQ(cells(s, 14, 35, 19), "NO  - I'm finished.");
        EXPECT_NE(attr(s, 12, 35), 0x71);  // the highlight starts on the last answer
        EXPECT_EQ(attr(s, 14, 35), 0x71);
    });
    p.keys.push(key::Down);
    p.keys.push(key::Enter);
    CS_REPEAT(ctx);
    EXPECT_EQ(ctx.YES_NO.clip(), "NO");
    EXPECT_EQ(ctx.ACTION, 0);

    // One key answers each prompt. Enter confirms the answer the highlight starts on, while Esc
    // and the reject key leave the old one. Esc is tried from both YES and NO, so a prompt that
    // fell back to a fixed answer would fail one of the two.
    struct Case {
        const char* before;
        int key;
        const char* after;
    } cases[] = {{"YES", key::Enter, "YES"}, {"NO", key::Esc, "NO"}, {"YES", key::Esc, "YES"}, {"NO", key::Reject, "NO"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + std::to_string(c.key));
        TestProgram q;
        q.ctx.YES_NO = c.before;
        q.keys.push(c.key);
        CS_REPEAT(q.ctx);
        EXPECT_EQ(q.ctx.YES_NO.clip(), c.after);
    }
}

}  // namespace
}  // namespace rs
