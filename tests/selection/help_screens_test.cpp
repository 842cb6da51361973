// F1 on each kind of screen over the sample catalogue and its help file: the screen's
// own topic in the help window, any key closes it, and input goes on where it was
// (what was typed kept, the bar where it was); the clock never draws in the window.
// The key that closes the help is no answer: Enter closing it leaves the screen open,
// a letter closing it at a prompt does not beep.
#include <gtest/gtest.h>

#include <sstream>

#include "calculators/calculators.h"
#include "data/procedures.h"
#include "output/output.h"
#include "picklists/picklists.h"
#include "selection/selection.h"
#include "mailing/mailing.h"
#include "selection/worksheet_fixture.h"
#include "shell/shell.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"
#include "catalog/catalog.h"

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
    void help(const std::string& topic, const std::string& text, int close = 'q') {
        p.keys.push(key::F1);
        p.keys.probe([this, topic, text] {
            EXPECT_NE(row(ctx.rt.screen, 2).find("Help: " + topic), std::string::npos) << row(ctx.rt.screen, 2);
            bool found = false;
            for (int r = 3; r <= 24; ++r) found = found || row(ctx.rt.screen, r).find(text) != std::string::npos;
            EXPECT_TRUE(found) << topic << ": no line with " << text;
        });
        p.keys.push(close);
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

// Both recommendation screens: the help over the cam's figures (or the custom-grind
// text), the screen whole again once it closes, and the prompt still waiting: Enter
// that closes the help does not leave, and a letter does not beep.
TEST_F(HelpOn, RecommendationScreensKeepTheirPrompt) {
    struct Case {
        const char* name;
        void (*run)(Context&);
        int title_col;  // "RevScout Recommends" on row 10
        int text_row, text_col;
        const char* text;  // a line of the screen the help window covered
    } cases[] = {
        {"catalogue cam", CS2_DSP1, 13, 12, 29, "Part no.  HL11-270H"},
        {"custom grind", CS2_DSP2, 13, 12, 27, "Let us grind one for you"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.CAM = testing::fixture_cam();
        ctx.MOD.ROCKER_RATIO = 1.5;
        ctx.CAM_MSG = c.text;
        ctx.ACTION = 4;
        for (int close : {int{key::Enter}, int{'q'}}) {
            help("RECOMMENDATION", "The cam RevScout recommends", close);
            p.keys.probe([&] {
                const Screen& s = ctx.rt.screen;
                EXPECT_EQ(cells(s, 10, c.title_col, 19), "RevScout Recommends");
                EXPECT_EQ(cells(s, c.text_row, c.text_col, static_cast<int>(std::string(c.text).size())), c.text);
                EXPECT_EQ(cells(s, 23, 52, 23), "Press Enter to Continue");
                EXPECT_EQ(s.bells(), 0) << "the key that closed the help was taken as an answer";
                EXPECT_EQ(ctx.ACTION, 4) << "Enter that closed the help left the screen";
            });
        }
        p.keys.push(key::Enter);
        c.run(ctx);
        EXPECT_EQ(ctx.ACTION, 0);
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
    }
}

// The mailing-list question and the name form: F1 on either shows the mailing list's
// help; on the form, a name half typed is kept with the cursor inside it, and typing
// goes on there. The entry written holds the name as typed in both parts.
TEST_F(HelpOn, MailingQuestionAndNameFormKeepWhatWasTyped) {
    ctx.YES_NO = "YES";
    ctx.ACTION = 1;
    p.keys.push(key::Up);  // "NO - Let me add my name"
    help("MAILING", "Are you on our mailing list?");
    p.keys.probe([&] { EXPECT_EQ(testing::attr(ctx.rt.screen, 12, 34), 0x1F) << "the bar is still on NO"; });
    p.keys.push(key::Enter);
    p.keys.type("Jhn");
    p.keys.push(key::Left);
    p.keys.push(key::Left);  // the cursor after the J
    help("MAILING", "a last name is needed");
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(cells(s, 14, 41, 15), "Jhn            ");
        EXPECT_EQ(cells(s, 14, 29, 10), "First Name");
        EXPECT_TRUE(s.cursor_visible());
        EXPECT_EQ(s.cursor_row(), 14);
        EXPECT_EQ(s.cursor_col(), 42);
    });
    p.keys.type("o");
    p.keys.probe([&] { EXPECT_EQ(cells(ctx.rt.screen, 14, 41, 15), "John           "); });
    p.keys.push(key::Enter);
    p.keys.push(key::Enter);  // no initial
    p.keys.type("Sm");
    help("MAILING", "Mailing list", key::Enter);
    p.keys.probe([&] {
        EXPECT_EQ(cells(ctx.rt.screen, 16, 41, 25), "Sm" + std::string(23, ' '));
        EXPECT_EQ(ctx.rt.screen.cursor_row(), 16) << "Enter that closed the help completed the last name";
        EXPECT_EQ(ctx.rt.screen.cursor_col(), 43);
    });
    p.keys.type("ith");
    p.keys.push(key::Accept);
    CS_GET_MAIL(ctx);
    EXPECT_EQ(ctx.NAME_GIVEN, 1);
    ASSERT_EQ(ctx.MAILLIST.records(), 1u);
    ctx.MAILLIST.set_start(key::MAI_KEY1);
    ASSERT_TRUE(ctx.MAILLIST.next());
    EXPECT_EQ(ctx.MAI.FIRST_NAME.clip(), "John");
    EXPECT_EQ(ctx.MAI.LAST_NAME.clip(), "Smith");
}

// F1 in the first input of each calculator, with part of a figure typed: the
// calculator's own topic, then the part still shown with the cursor after it, the
// rest typed on to it, and the whole figure taken with Enter.
TEST_F(HelpOn, EachCalculatorShowsItsOwnTopicAndTypingGoesOn) {
    struct Case {
        const char* topic;
        void (*run)(Context&);
        const char* first_line;  // the topic's first line
        int row, col;            // the first input on the screen
        int next_row;            // the second input's row
        const char *before, *after;  // typed before F1 and after the help closed
        const char* editing;     // the input while edited, after the help closed
        const char* whole;       // the input once both parts are typed
        const char* taken;       // the input after Enter
    } cases[] = {
        {"COMPRATIO", UP_COMPRATIO, "Compression ratio calculator", 9, 44, 10, "4.1", "25", "4.1  ", "4.125", "4.125"},
        {"CYLVOL", UP_CYLVOL, "Cylinder volume calculator", 9, 44, 10, "4.1", "25", "4.1  ", "4.125", "4.125"},
        {"THEAIR", UP_THEAIR, "Theoretical air flow calculator", 7, 43, 9, "48", ".09", "48    ", "48.09 ", " 48.09"},
        {"ENGVOL", UP_ENGVOL, "Engine displacement calculator", 9, 44, 10, "4.1", "25", "4.1  ", "4.125", "4.125"},
        {"RPM", [](Context& c) { UP_RPM(c); }, "RPM at speed calculator", 9, 43, 10, "6", "5", "6  ", "65 ", " 65"},
        {"EFRATIO", UP_EFRATIO, "Effective ratio calculator", 9, 44, 10, "26", ".5", "26   ", "26.5 ", "26.50"},
        {"ET", UP_ET, "Quarter-mile ET calculator", 9, 47, 10, "32", "00", "32   ", "3200 ", " 3200"},
        {"CARB", UP_CARB, "Carburetor size calculator", 10, 44, 11, "3", "50", "3   ", "350 ", " 350"},
        {"TIMING", UP_TIME, "Cam timing calculator", 7, 51, 8, "2", "70", "2  ", "270", "270"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        ctx.UTILITY = {};
        const int width = static_cast<int>(std::string(c.whole).size());
        p.keys.type(c.before);
        help(c.topic, c.first_line);
        p.keys.probe([&] {
            const Screen& s = ctx.rt.screen;
            EXPECT_EQ(cells(s, c.row, c.col, width), c.editing);
            EXPECT_TRUE(s.cursor_visible());
            EXPECT_EQ(s.cursor_row(), c.row);
            EXPECT_EQ(s.cursor_col(), c.col + static_cast<int>(std::string(c.before).size()));
        });
        p.keys.type(c.after);
        p.keys.probe([&] { EXPECT_EQ(cells(ctx.rt.screen, c.row, c.col, width), c.whole); });
        p.keys.push(key::Enter);
        p.keys.probe([&] {
            EXPECT_EQ(cells(ctx.rt.screen, c.row, c.col, width), c.taken);
            EXPECT_EQ(ctx.rt.screen.cursor_row(), c.next_row) << "input went on to the next figure";
        });
        p.keys.push(key::Reject);
        c.run(ctx);
        EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
    }
}

// The calculators' screens that are not typed into: the carburettor's applications
// keep their bar under the help, and the message panel shows its own topic; Enter that
// closes the panel's help does not close the calculator.
TEST_F(HelpOn, CarburettorApplicationsAndTheMessagePanel) {
    p.keys.type("350");
    p.keys.push(key::Enter);
    p.keys.type("6000");
    p.keys.push(key::Enter);
    p.keys.push(key::Down);  // High Performance
    help("CARB", "Carburetor size calculator");
    p.keys.probe([&] {
        EXPECT_EQ(testing::attr(ctx.rt.screen, 14, 48), 0x1A) << "the bar on High Performance";
        EXPECT_EQ(testing::attr(ctx.rt.screen, 13, 48), 0x2F);
    });
    p.keys.push(key::Enter);
    help("CALCMSG", "Enter   returns from the calculator", key::Enter);
    p.keys.probe([&] {
        EXPECT_NE(row(ctx.rt.screen, 18).find("─"), std::string::npos) << "the panel is still open";
        EXPECT_EQ(ctx.rt.screen.bells(), 0);
    });
    p.keys.push(key::Enter);
    UP_CARB(ctx);
    EXPECT_EQ(ctx.UTILITY.UT_CARB_APPL.clip(), "2");
    EXPECT_GT(ctx.UTILITY.UT_CARB_CFM, 0);
    EXPECT_EQ(ctx.rt.screen.open_windows(), 0);
}

}  // namespace
}  // namespace rs
