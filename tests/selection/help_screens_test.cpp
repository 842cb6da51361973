// F1 on each kind of screen over the sample catalogue and its help file: the screen's
// own topic in the help window, any key closes it, and input goes on where it was
// (what was typed kept, the bar where it was); the clock never draws in the window.
#include <gtest/gtest.h>

#include <sstream>

#include "calculators/calculators.h"
#include "data/procedures.h"
#include "output/output.h"
#include "picklists/picklists.h"
#include "selection/selection.h"
#include "shell/shell.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"
#include "tools/catalog.h"

namespace rs {
namespace {
using testing::cells;
using testing::row;

struct HelpOn : ::testing::Test {
    testing::TestProgram p{false};
    Context& ctx = p.ctx;

    void SetUp() override {
        std::ostringstream out, err;
        const std::string src = std::string(REVSCOUT_SOURCE_DIR) + "/catalog";
        ASSERT_EQ(tools::build_catalogue(src, ctx.data_dir, out, err), 0) << err.str();
        for (TableBase* t : ctx.tables()) ASSERT_TRUE(t->open(ctx.data_dir)) << t->name();
        ctx.rt.set_help_file(src + "/VANTO.HLP");
        LOAD_CFG(ctx);
        LOAD_PAR_TBL(ctx);
    }
    // F1, then a look at the help window (its title on row 2 and a line of its text),
    // then a key that closes it.
    void help(const std::string& topic, const std::string& text) {
        p.keys.push(key::F1);
        p.keys.probe([this, topic, text] {
            EXPECT_NE(row(ctx.rt.screen, 2).find("Help: " + topic), std::string::npos) << row(ctx.rt.screen, 2);
            bool found = false;
            for (int r = 3; r <= 24; ++r) found = found || row(ctx.rt.screen, r).find(text) != std::string::npos;
            EXPECT_TRUE(found) << topic << ": no line with " << text;
        });
        p.keys.push('q');
        p.keys.probe([this, topic] {
            EXPECT_EQ(row(ctx.rt.screen, 2).find("Help: " + topic), std::string::npos) << "the help closed";
        });
    }
};

TEST_F(HelpOn, MainMenuAndTheClockStaysOutOfTheHelpWindow) {
    p.keys.push(key::Down);
    p.keys.push(key::F1);
    std::string box;
    p.keys.probe([&] {
        box = cells(ctx.rt.screen, 2, 4, 8);
        EXPECT_EQ(box, "╔═══════");
        p.clock.set(p.clock.today(), (11 * 3600 + 45 * 60) * 100);
        ctx.rt.run_idle();  // the clock ticks while help is open
        EXPECT_EQ(cells(ctx.rt.screen, 2, 4, 8), box) << "the clock drew inside the help window";
        EXPECT_NE(row(ctx.rt.screen, 3).find("RevScout main menu"), std::string::npos);
    });
    p.keys.push('q');
    p.keys.probe([&] {
        EXPECT_EQ(cells(ctx.rt.screen, 2, 3, 7), "11:45AM") << "the time beneath the window is the current one";
        EXPECT_EQ(testing::attr(ctx.rt.screen, 16, 31), 0x4F) << "the highlight is still on item 2";
    });
    p.keys.push(key::Esc);
    MENU1(ctx);
}

TEST_F(HelpOn, WorksheetShowsTheAnswersOwnMessageAndTypingGoesOn) {
    p.keys.push(key::Enter);  // the one-digit field
    p.keys.type("ABC");
    help("WORKSHEET", "Type the vehicle's year and make");
    p.keys.probe([&] {
        EXPECT_EQ(cells(ctx.rt.screen, 9, 28, 6), "ABC   ");
        EXPECT_TRUE(ctx.rt.screen.cursor_visible());
        EXPECT_EQ(ctx.rt.screen.cursor_col(), 31);
    });
    p.keys.type("D");
    // Alt+C takes the same way as F9 (the answer taken, input back at the same field)
    // without a screen of its own between.
    p.keys.push(key::AltC);
    p.keys.type("E");
    p.keys.push(key::Enter);
    help("MAKERS", "Choose the maker of the ENGINE");
    p.keys.push(key::Reject);
    CS_FORM3(ctx);
    EXPECT_EQ(ctx.WORKSHEET.VEH_YEAR_MAKE.clip(), "ABCDE");
}

TEST_F(HelpOn, PickListKeepsItsBar) {
    ctx.ACTION = 4;
    p.keys.push(key::Down);
    p.keys.push(key::Down);
    help("MAKERS", "Letters");
    p.keys.push(key::Enter);
    CS_MAK_DSP(ctx);
    EXPECT_EQ(ctx.ACTION, 0);
    EXPECT_EQ(ctx.MAK.MFR_NAME.clip(), "Chrysler");
}

TEST_F(HelpOn, MemoryListKeepsItsBar) {
    ctx.WORKSHEET.DISP_LIST = {262, 267, 283, 302, 0, 0, 0, 0, 0, 0};
    ctx.WORKSHEET.DISPLACEMENT = 0;
    p.keys.push(key::Down);
    help("DISPLACEMENTS", "choose");
    p.keys.push(key::Enter);
    CS_MEM_DSP4(ctx);
    EXPECT_EQ(ctx.WORKSHEET.DISPLACEMENT, 267);
}

TEST_F(HelpOn, PopUpAndReportMenu) {
    p.keys.push(key::Down);
    help("CONFIRM", "YES goes on");
    p.keys.push(key::Enter);
    CS_ASK_OK(ctx);
    EXPECT_EQ(ctx.YES_NO.clip(), "NO");

    help("REPORT MENU", "SCREEN shows the recommendation");
    p.keys.push(key::Esc);
    CS2_RPT_MNU(ctx);
    EXPECT_TRUE(ctx.REPORT_MODE.blank());
}

}  // namespace
}  // namespace rs
