// The recommendation screens: the cam's figures and description as the buffers hold
// them, the custom-grind text of message 32, and the keys of the pause prompt.
#include <gtest/gtest.h>

#include <filesystem>

#include "output/output.h"
#include "runtime/keys.h"
#include "selection/worksheet_fixture.h"

namespace rs {
namespace {

using testing::attr;
using testing::cells;
using testing::TestProgram;
using testing::trimmed;

// Fills the record buffers directly, so a screen can be called without running a selection first.
// Tests that need another title overwrite CAM_MSG after this call.
void set_up_cam(Context& ctx) {
    ctx.CAM = testing::fixture_cam();
    ctx.MOD.ROCKER_RATIO = 1.5;
    ctx.CAM_MSG = "Part no.  HL11-270H";
    ctx.WORKSHEET.CAM_FOUND = 1;
}

TEST(RecommendationScreen, ShowsTheCamFiguresAndDescription) {
    TestProgram p;
    Context& ctx = p.ctx;
    set_up_cam(ctx);
    // The probe sits in the key queue ahead of Enter, so it looks at the screen while the window
    // is still open. Once CS2_DSP1 returns, the window is closed and there is nothing left to
    // compare.
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(cells(s, 10, 3, 30), "┌─────────RevScout Recommends─");
        // The title is centred in a field of 50: its 19 characters leave 31 blanks, split 15 and
        // 16, with the odd one on the right.
        EXPECT_EQ(cells(s, 12, 14, 50), std::string(15, ' ') + "Part no.  HL11-270H" + std::string(16, ' '));
        EXPECT_EQ(cells(s, 13, 44, 20), "Intake       Exhaust");
        EXPECT_EQ(trimmed(ctx, 14, 10, 19), "Advertised Duration");
        EXPECT_EQ(cells(s, 14, 45, 3), "270");
        EXPECT_EQ(cells(s, 14, 59, 3), "276");
        EXPECT_EQ(cells(s, 15, 10, 16), "Duration @ .050\"");
        EXPECT_EQ(cells(s, 15, 45, 3), "212");
        EXPECT_EQ(cells(s, 15, 59, 3), "218");
        EXPECT_EQ(cells(s, 16, 10, 26), "Lift with 1.50 Rocker Arms");
        // Figures line up on their last column: 270 fills columns 45 to 47 and 0.447 fills 43 to
        // 47, while the exhaust figures end in column 61.
        EXPECT_EQ(cells(s, 16, 43, 5), "0.447");
        EXPECT_EQ(cells(s, 16, 57, 5), "0.454");
        EXPECT_EQ(cells(s, 17, 10, 21), "Lobe Separation Angle");
        EXPECT_EQ(cells(s, 17, 45, 3), "112");
        EXPECT_EQ(cells(s, 19, 10, 12), "Description:");
        EXPECT_EQ(trimmed(ctx, 19, 25, 42), "Strong low-end torque, smooth idle,");
        EXPECT_EQ(trimmed(ctx, 20, 25, 42), "works with stock converter and gears.");
        EXPECT_EQ(trimmed(ctx, 21, 25, 42), "Street and towing.");
        EXPECT_EQ(attr(s, 14, 45), 0x71);
        EXPECT_EQ(attr(s, 19, 25), 0x71);
        EXPECT_EQ(cells(s, 23, 6, 22), "F8 - Print full report");
        EXPECT_EQ(cells(s, 23, 52, 23), "Press Enter to Continue");
        // Yellow on red, unlike the blue on grey (0x71) of the panel text checked above.
        EXPECT_EQ(attr(s, 23, 52), 0x4E);
        // The bottom border is 74 cells wide, two corners and 72 dashes. The dashes are appended
        // in a loop because the line character takes several bytes in UTF-8, so the fill
        // constructor of std::string cannot repeat it.
        EXPECT_EQ(cells(s, 24, 3, 74), "└" + [] {
            std::string h;
            for (int i = 0; i < 72; ++i) h += "─";
            return h;
        }() + "┘");
    });
    p.keys.push(key::Enter);
    CS2_DSP1(ctx);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

TEST(RecommendationScreen, AFullLengthMessageFillsTheTitleField) {
    TestProgram p;
    Context& ctx = p.ctx;
    set_up_cam(ctx);
    // Exactly 50 characters (26 capitals and 24 small letters), with no two alike, so a title that
    // is cut or shifted by one cell fails the comparison.
    const std::string fifty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
    ctx.CAM_MSG = fifty;
    p.keys.probe([&] { EXPECT_EQ(cells(ctx.rt.screen, 12, 14, 50), fifty); });
    p.keys.push(key::Enter);
    CS2_DSP1(ctx);
}

TEST(RecommendationScreen, PausePromptKeys) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::int16_t action;  // ACTION after the screen (it starts at 4)
        // Total over the whole run: 'x' and Down ring once each and the closing Enter adds none,
        // which gives 2.
        int bells;
    } cases[] = {
        {"Enter leaves with ACTION 0", {key::Enter}, 0, 0},
        {"accept key leaves like Enter", {key::Accept}, 0, 0},
        {"Esc leaves ACTION unchanged", {key::Esc}, 4, 0},
        {"reject key leaves ACTION unchanged", {key::Reject}, 4, 0},
        {"another key beeps and stays", {'x', key::Down, key::Enter}, 0, 2},
        {"F8 twice comes back to the prompt", {key::F8, key::F8, key::Enter}, 0, 0},
    };
    for (const Case& c : cases) {
        // Runs each key script on both screens, since they must answer the prompt alike. The flag
        // only picks the function to call; set_up_cam leaves CAM_FOUND at 1 either way.
        for (int found_case : {1, 0}) {
        const std::uint8_t found = static_cast<std::uint8_t>(found_case);
            SCOPED_TRACE(std::string(c.name) + (found ? " (cam)" : " (custom grind)"));
            // A new program for each run, so that unread keys, the bell count and ACTION do not
            // carry over from the run before.
            TestProgram p;
            Context& ctx = p.ctx;
            set_up_cam(ctx);
            for (int k : c.keys) p.keys.push(k);
            // Starts away from 0, so that a key that sets ACTION to 0 can be told from one that
            // leaves it alone.
            ctx.ACTION = 4;
            if (found)
                CS2_DSP1(ctx);
            else
                CS2_DSP2(ctx);
            EXPECT_EQ(ctx.ACTION, c.action);
            EXPECT_EQ(ctx.rt.screen.bells(), c.bells);
            // An empty queue shows that the screen did not leave early: going on 'x', for example,
            // would leave Down and Enter unread.
            EXPECT_EQ(p.keys.remaining(), 0u);
            EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
        }
    }
}

TEST(RecommendationScreen, F8KeepsTheScreenAndThePromptSelected) {
    TestProgram p;
    Context& ctx = p.ctx;
    set_up_cam(ctx);
    p.keys.push(key::F8);
    // Queued between F8 and Enter, so it sees the screen as it stands after the report has been
    // printed.
    p.keys.probe([&] {
        EXPECT_EQ(cells(ctx.rt.screen, 14, 45, 3), "270");
        EXPECT_EQ(cells(ctx.rt.screen, 23, 52, 23), "Press Enter to Continue");
    });
    p.keys.push(key::Enter);  // on the prompt: leaves at once
    ctx.ACTION = 4;
    CS2_DSP1(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
}

// F8 prints the report, which reads messages 40, 30, 32 and 41 into the MESSAGES
// buffer; the screen comes back with message 32, not with the last message printed.
TEST(CustomGrindScreen, F8ComesBackToMessage32) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::add_message(ctx, 30, "Your answers:");
    testing::add_message(ctx, 32, "We will grind a cam for your combination.");
    testing::add_message(ctx, 40, "Thank you.");
    // Message 41 is the last one the report reads, so a screen redrawn from the buffer as printing
    // left it would show this text on row 15.
    testing::add_message(ctx, 41, "See your dealer.");
    ctx.CAM_MSG = "Let us custom grind a cam for you!";
    p.keys.push(key::F8);
    p.keys.probe([&] {
        EXPECT_EQ(trimmed(ctx, 15, 4, 71), "We will grind a cam for your combination.");
        EXPECT_EQ(trimmed(ctx, 12, 14, 50), "Let us custom grind a cam for you!");
    });
    p.keys.push(key::Enter);
    CS2_DSP2(ctx);
    int jobs = 0;
    // Adds 1 for each .txt file in the spool directory and 0 for other files; a single F8 must
    // give a single job.
    for (const auto& e : std::filesystem::directory_iterator(p.spool_dir())) jobs += e.path().extension() == ".txt";
    EXPECT_EQ(jobs, 1);
}

TEST(CustomGrindScreen, ShowsMessage32OrBlankLinesWhenItIsMissing) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::add_message(ctx, 32, "We will grind a cam for your combination.", "Call us with your answers.");
    ctx.CAM_MSG = "Let us custom grind a cam for you!";
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(cells(s, 10, 1, 32), "┌───────────RevScout Recommends─");
        EXPECT_EQ(trimmed(ctx, 12, 14, 50), "Let us custom grind a cam for you!");
        // trimmed drops the blanks around the title, so its position is checked here: 50 less 34
        // leaves 16, half of them in columns 14 to 21.
        EXPECT_EQ(cells(s, 12, 14, 8), "        ");  // centred: 34 characters in 50
        EXPECT_EQ(trimmed(ctx, 15, 4, 71), "We will grind a cam for your combination.");
        EXPECT_EQ(trimmed(ctx, 16, 4, 71), "Call us with your answers.");
        // The message has two lines, so the row after them must be blank.
        EXPECT_EQ(trimmed(ctx, 17, 4, 71), "");
        EXPECT_EQ(attr(s, 15, 4), 0x71);
        EXPECT_EQ(cells(s, 23, 6, 22), "F8 - Print full report");
        EXPECT_EQ(cells(s, 23, 52, 23), "Press Enter to Continue");
    });
    p.keys.push(key::Enter);
    CS2_DSP2(ctx);

    // Message 32 not on file: the lines are blank, whatever the buffer held before.
    TestProgram q;
    testing::add_message(q.ctx, 5, "Some help text");
    q.ctx.MES.MSG_NO = 5;
    // Loads message 5 into the buffer by its number. The test stops if this fails, because with no
    // old text in the buffer the blank rows below would prove nothing.
    ASSERT_TRUE(q.ctx.MESSAGES.get(key::MES_KEY1));
    q.keys.probe([&] {
        for (int r = 15; r <= 18; ++r) EXPECT_EQ(trimmed(q.ctx, r, 4, 71), "") << "row " << r;
    });
    q.keys.push(key::Enter);
    CS2_DSP2(q.ctx);
}

// A message of four lines, each of the full 71 characters, shows every line whole, in
// the text colour, on rows 15 to 18.
TEST(CustomGrindScreen, EveryLineOfAFourLineMessageIsShown) {
    TestProgram p;
    Context& ctx = p.ctx;
    const std::vector<std::string> lines = {
        "Line one of the custom-grind message, as long as a line of it may be:.",
        "Line two: we will grind a cam for the combination you have described.",
        "Line three: call the shop with your answers and the worksheet number.",
        "Line four: the last line, shown on row 18 like the three lines above it",
    };
    // Guards the test's own data: a line wider than the 71-column field could not be shown whole,
    // and the comparison below would fail for that reason alone.
    for (const std::string& l : lines) ASSERT_LE(l.size(), 71u) << l;
    testing::add_message(ctx, 32, lines[0], lines[1], lines[2], lines[3]);
    ctx.CAM_MSG = "Let us custom grind a cam for you!";
    p.keys.probe([&] {
        for (int i = 0; i < 4; ++i) {
            // Line i belongs on row 15 + i, so index 3 lands on row 18. Comparing trimmed text
            // works because none of the lines begins or ends with a blank.
            EXPECT_EQ(trimmed(ctx, 15 + i, 4, 71), lines[static_cast<std::size_t>(i)]) << "row " << 15 + i;
            EXPECT_EQ(attr(ctx.rt.screen, 15 + i, 4), 0x71) << "row " << 15 + i;
        }
        EXPECT_EQ(cells(ctx.rt.screen, 23, 52, 23), "Press Enter to Continue");
    });
    p.keys.push(key::Enter);
    CS2_DSP2(ctx);
}

}  // namespace
}  // namespace rs
