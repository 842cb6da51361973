/*
 * Draws on a character grid and reads characters and attributes back to check the result. Each
 * test makes its own Screen, so no state passes between them. Positions give the row first and
 * then the column, both counted from 1, and a rectangle adds its height and width.
 */
#include "runtime/screen.h"

#include <gtest/gtest.h>

#include "support/screen_rows.h"

namespace rs {
namespace {
using testing::cells;

TEST(Screen, WindowsRestoreWhatWasBeneath) {
    Screen s;
    s.put_text(5, 10, "beneath", 0x1F);
    // Rows 4 to 6, columns 8 to 19. The save has to come before the blank, or there is no old text
    // to bring back.
    s.save_window({4, 8, 3, 12});
    s.blank({4, 8, 3, 12}, 0x4F);
    s.put_text(5, 10, "over");
    EXPECT_EQ(cells(s, 5, 10, 7), "over   ");
    EXPECT_EQ(s.at(5, 10).attr, 0x4F);
    s.restore_window();
    EXPECT_EQ(cells(s, 5, 10, 7), "beneath");
    EXPECT_EQ(s.at(5, 10).attr, 0x1F);
}

TEST(Screen, LinesLeaveTheirMiddleAloneWhenAsked) {
    Screen s;
    s.put_text(3, 2, "keep");
    // Sides fall in columns 1 and 80 of rows 2 to 4; fill character 0 skips the 78 columns
    // between.
    s.line(2, 1, 0xB3, 0, 78, 0xB3, 3, 0x74);  // sides only
    EXPECT_EQ(cells(s, 3, 1, 6), "│keep ");
    EXPECT_EQ(cells(s, 4, 80, 1), "│");
    EXPECT_EQ(s.at(3, 2).attr, 0x07) << "the middle keeps its attribute";
    s.box({10, 10, 3, 5}, true);
    EXPECT_EQ(cells(s, 10, 10, 5), "╔═══╗");
    EXPECT_EQ(cells(s, 11, 10, 5), "║   ║");
    EXPECT_EQ(cells(s, 12, 10, 5), "╚═══╝");
}

TEST(Screen, ScrollMovesTextAndBlanksTheFreedRow) {
    Screen s;
    for (int r = 1; r <= 3; ++r) s.put_text(r + 4, 5, std::string("row") + char('0' + r));
    // A positive count moves text up, a negative one down.
    s.scroll({5, 5, 3, 4}, 1);
    EXPECT_EQ(cells(s, 5, 5, 4), "row2");
    EXPECT_EQ(cells(s, 6, 5, 4), "row3");
    EXPECT_EQ(cells(s, 7, 5, 4), "    ");
    s.scroll({5, 5, 3, 4}, -1);
    EXPECT_EQ(cells(s, 5, 5, 4), "    ");
    EXPECT_EQ(cells(s, 6, 5, 4), "row2");
}

TEST(Screen, DrawingOutsideTheGridIsClipped) {
    Screen s;
    // Columns 78 to 80 take a, b and c; the rest is dropped.
    s.put_text(25, 78, "abcdef");
    s.put_text(26, 1, "x");
    s.blank({24, 79, 5, 5});
    EXPECT_EQ(cells(s, 25, 77, 4), " a  ") << "row 25 ends at column 80; the blank covered 79 and 80";
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(testing::row(s, r).find_first_of("bcdefx"), std::string::npos) << "row " << r << ": nothing wraps";
    }
}

}  // namespace
}  // namespace rs
