// The main menu as the user sees it: frame, texts, colours, the highlight, the date line
// and the clock; Esc and the reject key.
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "data/procedures.h"
#include "runtime/idle_clock.h"
#include "runtime/picture.h"
#include "shell/shell.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs {
namespace {
using testing::attr;
using testing::cells;
using testing::row;

// A menu on a test screen with scripted keys and a settable clock. Keys and probes are queued
// first, in the order they are to happen; the call of MENU1 or OVERTURE at the end then works
// through them, so a probe sees the screen as it stands between two keys. A script has to end with
// a key that leaves the menu.
class MainMenu : public ::testing::Test {
protected:
    testing::TestProgram p;
    Screen& screen = p.rt.screen;

    // Column 31 is where the item texts begin, on rows 14, 16 and 18. The attribute there is 0x4F
    // under the highlight and 0x70 otherwise.
    bool highlighted(int r) { return attr(screen, r, 31) == 0x4F; }
    // Replaces CONFIG.DAT with one packed record in which only two fields differ from their
    // defaults. It can be called from a probe while the menu is up, as the file is closed again on
    // return.
    void write_config(std::int16_t dur_limit) {
        ConfigGroup cfg;
        cfg.CONFIG_1 = "03";
        cfg.CONFIG_DUR_LIMIT = dur_limit;
        std::vector<std::uint8_t> bytes = packed(cfg);
        std::ofstream(p.ctx.data_path("CONFIG.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(MainMenu, IsDrawnCellForCell) {
    p.keys.probe([&] {
        // The bar is appended 78 times because it takes several bytes in UTF-8, so the string
        // constructor that repeats a single char cannot be used. With the two corners this makes
        // 80 columns.
        EXPECT_EQ(row(screen, 1), "╔" + std::string() + [] {
            std::string s;
            for (int i = 0; i < 78; ++i) s += "═";
            return s;
        }() + "╗");
        EXPECT_EQ(attr(screen, 1, 1), 0x19);
        EXPECT_EQ(cells(screen, 12, 1, 1), "║");
        EXPECT_EQ(cells(screen, 12, 80, 1), "║");
        EXPECT_EQ(cells(screen, 25, 1, 2), "╚═");
        EXPECT_EQ(cells(screen, 4, 33, 16), "Halvern Lobeshop");
        EXPECT_EQ(attr(screen, 4, 33), 0x4F);
        EXPECT_EQ(cells(screen, 6, 33, 15), "R e v S c o u t");
        EXPECT_EQ(cells(screen, 11, 36, 9), "Main Menu");
        EXPECT_EQ(attr(screen, 11, 36), 0x70);
        EXPECT_EQ(cells(screen, 14, 31, 16), "1. Cam Selection");
        EXPECT_EQ(cells(screen, 16, 31, 19), "2. Tech Notes Q & A");
        EXPECT_EQ(cells(screen, 18, 31, 19), "3. Utility Programs");
        EXPECT_TRUE(highlighted(14)) << "the user meets the menu on its first item";
        EXPECT_FALSE(highlighted(16));
        EXPECT_EQ(attr(screen, 16, 31), 0x70);
        // Shadows of the title box and the menu box.
        EXPECT_EQ(cells(screen, 3, 54, 1), "▄");
        EXPECT_EQ(cells(screen, 7, 54, 1), "█");
        EXPECT_EQ(attr(screen, 5, 54), 0x10);
        EXPECT_EQ(cells(screen, 8, 29, 3), "▀▀▀");
        EXPECT_EQ(cells(screen, 19, 53, 1), "█");
        EXPECT_EQ(cells(screen, 20, 30, 2), "▀▀");
        // The shadow under the menu box ends at column 53, below the shadow at its side.
        EXPECT_EQ(cells(screen, 20, 54, 1), " ");
        EXPECT_EQ(cells(screen, 24, 4, 17), "Press ESC to Exit");
        EXPECT_EQ(attr(screen, 24, 4), 0x1B);
        // The text starts in column 4, so "ESC" is in columns 10 to 12 and has its own colour;
        // column 14 is the "t" of "to", back in the first one.
        EXPECT_EQ(attr(screen, 24, 10), 0x1F);
        EXPECT_EQ(attr(screen, 24, 14), 0x1B);
        EXPECT_EQ(cells(screen, 22, 20, 41), " Today is Tuesday, December 22, 2026     ");
        EXPECT_EQ(attr(screen, 22, 20), 0x17);
        EXPECT_EQ(cells(screen, 2, 3, 7), "10:30AM");
        EXPECT_EQ(attr(screen, 2, 3), 0x1B);
        EXPECT_FALSE(screen.cursor_visible());
    });
    p.keys.push(key::Esc);
    MENU1(p.ctx);
    EXPECT_EQ(p.rt.last_key(), key::Esc);
}

TEST_F(MainMenu, EveryCellHasTheColourOfItsLayout) {
    // The colour areas and shadows in drawing order (a later one over an earlier one),
    // the frame, the date line and the highlight on the first item.
    std::array<std::array<int, 81>, 26> want{};
    for (auto& r : want) r.fill(0x1B);
    // Row, column, height, width, attribute. Nothing checks the bounds, so an area must stay
    // within 25 rows and 80 columns.
    auto area = [&](int r, int c, int h, int w, int a) {
        for (int i = r; i < r + h; ++i)
            for (int j = c; j < c + w; ++j) want[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = a;
    };
    area(4, 19, 1, 1, 0x1E);
    area(7, 16, 1, 9, 0x1E);
    area(3, 19, 1, 45, 0x1F);
    area(8, 24, 1, 34, 0x1E);
    area(2, 12, 1, 60, 0x1E);
    area(24, 3, 1, 10, 0x1F);
    // Takes back the middle of the two wide areas set just before on rows 2 and 3, so it has to
    // come after them and before the title box.
    area(2, 27, 2, 29, 0x1B);
    area(3, 27, 5, 27, 0x4F);
    area(10, 28, 10, 25, 0x70);
    // Overwrites columns 4 to 9 of the area set earlier on this row from 3 to 12. What remains of
    // that is column 3 and columns 10 to 12, the "ESC".
    area(24, 4, 1, 6, 0x1B);
    area(1, 1, 1, 80, 0x19);
    area(25, 1, 1, 80, 0x19);
    area(2, 1, 23, 1, 0x19);
    area(2, 80, 23, 1, 0x19);
    area(3, 54, 5, 1, 0x10);   // title box shadow
    area(8, 29, 1, 26, 0x10);
    area(10, 53, 10, 1, 0x10);  // menu box shadow
    area(20, 30, 1, 24, 0x10);
    area(22, 20, 1, 41, 0x17);  // the date line
    // The bar is 19 wide, the length of the longer items, although this text has only 16
    // characters.
    area(14, 31, 1, 19, 0x4F);  // the highlight on "1. Cam Selection"
    p.keys.probe([&] {
        int wrong = 0;
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c) {
                const int exp = want[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                // The count goes up only for a wrong cell, and the first ten are reported one by
                // one; the check after the loops gives the total.
                if (attr(screen, r, c) != exp && ++wrong <= 10)
                    ADD_FAILURE() << "row " << r << ", column " << c << ": " << std::hex << attr(screen, r, c)
                                  << ", not " << exp;
            }
        EXPECT_EQ(wrong, 0);
    });
    p.keys.push(key::Esc);
    MENU1(p.ctx);
}

TEST_F(MainMenu, HighlightMovesAndStaysOnTheItemLastUsed) {
    p.keys.push(key::Down);
    p.keys.probe([&] { EXPECT_TRUE(highlighted(16)); EXPECT_FALSE(highlighted(14)); });
    p.keys.push(key::Enter);  // the technical notes come back at once for now
    p.keys.probe([&] { EXPECT_TRUE(highlighted(16)) << "still on item 2 after it returned"; });
    p.keys.push(key::Up);
    // The highlight is on item 2 here, so the first Up goes to item 1 and only this one wraps.
    p.keys.push(key::Up);
    p.keys.probe([&] { EXPECT_TRUE(highlighted(18)) << "Up from the first item wraps to the last"; });
    p.keys.push(key::Esc);
    MENU1(p.ctx);
}

TEST_F(MainMenu, RejectShowsTheMenuAgainWithConfigurationAndDateReadAgain) {
    write_config(10);
    p.keys.probe([&] {
        EXPECT_EQ(p.ctx.CONFIG.CONFIG_DUR_LIMIT, 10);
        // File and clock change behind the running menu, so the later probes can tell values kept
        // from values read again: 10 and Tuesday before the reject key, 25 and Wednesday after it.
        write_config(25);
        p.clock.set(day_number({2026, 12, 23}), 0);
    });
    p.keys.push(key::Down);
    p.keys.push(key::Enter);  // the technical notes returning do not reload anything
    p.keys.probe([&] {
        EXPECT_EQ(p.ctx.CONFIG.CONFIG_DUR_LIMIT, 10);
        EXPECT_NE(cells(screen, 22, 20, 41).find("Tuesday"), std::string::npos);
    });
    p.keys.push(key::Reject);
    p.keys.probe([&] {
        EXPECT_EQ(p.ctx.CONFIG.CONFIG_DUR_LIMIT, 25);
        EXPECT_NE(cells(screen, 22, 20, 41).find("Wednesday, December 23, 2026"), std::string::npos);
        EXPECT_TRUE(highlighted(14)) << "a new menu starts on its first item";
        EXPECT_FALSE(highlighted(16));
    });
    p.keys.push(key::Esc);
    // OVERTURE rather than MENU1: it is the call that shows the menu again after the reject key
    // and returns on Esc.
    OVERTURE(p.ctx);
    EXPECT_EQ(p.ctx.ACTION, 0);
    EXPECT_EQ(screen.open_windows(), 0);
}

TEST_F(MainMenu, EscEndsTheProgram) {
    p.keys.push(key::Esc);
    // Any value but 0, so that the 0 afterwards must have been set by the run.
    p.ctx.ACTION = 4;
    OVERTURE(p.ctx);  // returns instead of waiting for more keys
    EXPECT_EQ(p.ctx.ACTION, 0);
}

TEST_F(MainMenu, ClockRunsWhileTheMenuWaitsAndStopsWithIdleOff) {
    p.keys.probe([&] {
        // The time is in hundredths of a second: 21 x 3600 + 5 x 60 = 75900 seconds, times 100.
        // The hour 21 is shown as 9PM, with a blank in front to fill the seven columns.
        p.clock.set(p.clock.today(), (21 * 3600 + 5 * 60) * 100);
        p.rt.run_idle();
        EXPECT_EQ(cells(screen, 2, 3, 7), " 9:05PM");
        // Set by hand so that the probe after the utility programs can see it cleared.
        p.ctx.FROM_WORKSHEET = 1;
    });
    // Up from the first item wraps to the third, the utility programs.
    p.keys.push(key::Up);
    p.keys.push(key::Enter);  // the utility programs
    p.keys.push(key::Esc);    // leave them at once
    p.keys.probe([&] {
        EXPECT_EQ(p.ctx.FROM_WORKSHEET, 0) << "every pass of the menu clears the calculators' link";
        IDLE_OFF(p.ctx.rt);
        EXPECT_EQ(cells(screen, 2, 3, 7), "       ");
        EXPECT_FALSE(p.rt.has_idle());
    });
    // The Esc before was used up by the utility programs; this one leaves the main menu.
    p.keys.push(key::Esc);
    MENU1(p.ctx);
}

TEST(DateLine, SentenceForEachKindOfDay) {
    // Blanks count, as the whole field is compared. The longest sentence has 38 characters: 1
    // blank before and 2 after make 41. The short one for May has 30 and starts further in, with 4
    // before and 7 after.
    const struct {
        Ymd date;
        const char* line;  // all 41 characters
    } cases[] = {
        {{2026, 12, 22}, " Today is Tuesday, December 22, 2026     "},
        {{2026, 9, 30}, " Today is Wednesday, September 30, 2026  "},  // the longest sentence
        {{2026, 12, 26}, " Today is Saturday, December 26, 2026    "},  // no blank before the comma
        {{2026, 12, 20}, " Today is Sunday, December 20, 2026      "},
        {{2027, 5, 1}, "    Today is Saturday, May 1, 2027       "},
    };
    for (const auto& c : cases) {
        // A new program for each date, so no line is left over from the case before.
        testing::TestProgram p(false);
        p.clock.set(day_number(c.date), 0);
        TODAYIS(p.ctx);
        EXPECT_EQ(p.ctx.TODAY_LINE.str(), c.line) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
}

}  // namespace
}  // namespace rs
