// The worksheet's screen as the user first sees it: frame, help box with its shadow,
// title, the sixteen labels, the answer and display fields in their colours, and the
// answer being typed shown in the help box's colour.
#include <gtest/gtest.h>

#include <string>

#include "runtime/keys.h"
#include "selection/worksheet_fixture.h"

namespace rs {
namespace {

using testing::attr;
using testing::cells;
using testing::row;
using testing::TestProgram;

std::string repeat(const char* glyph, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += glyph;
    return s;
}

TEST(WorksheetScreen, FrameHelpBoxLabelsAndFieldsCellForCell) {
    TestProgram p;
    Context& ctx = p.ctx;
    testing::load_fixture_catalogue(ctx);
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(row(s, 1), "┌" + repeat("─", 78) + "┐");
        EXPECT_EQ(row(s, 25), "└" + repeat("─", 54) + "F9 = Utility Programs" + repeat("─", 3) + "┘");
        for (int r = 2; r <= 24; ++r) {
            EXPECT_EQ(cells(s, r, 1, 1), "│") << r;
            EXPECT_EQ(cells(s, r, 80, 1), "│") << r;
            EXPECT_EQ(attr(s, r, 1), 0x74) << r;
            EXPECT_EQ(attr(s, r, 80), 0x74) << r;
        }
        EXPECT_EQ(attr(s, 1, 40), 0x74);
        EXPECT_EQ(attr(s, 25, 56), 0x74);  // the F9 text in the colour of the bottom line
        EXPECT_EQ(attr(s, 25, 76), 0x74);
        EXPECT_EQ(cells(s, 2, 25, 36), "RevScout  -- Cam Selection Worksheet");
        EXPECT_EQ(attr(s, 2, 25), 0x70);

        // The help box (rows 4 to 7, columns 4 to 76) with message 1, and its shadow.
        EXPECT_EQ(cells(s, 4, 4, 8), " Help 1 ");
        for (int r = 4; r <= 7; ++r) {
            EXPECT_EQ(attr(s, r, 4), 0x4F) << r;
            EXPECT_EQ(attr(s, r, 76), 0x4F) << r;
            EXPECT_EQ(attr(s, r, 3), 0x70) << r;
        }
        EXPECT_EQ(cells(s, 4, 77, 1), " ");
        for (int r = 5; r <= 7; ++r) {
            EXPECT_EQ(cells(s, r, 77, 1), "█") << r;
            EXPECT_EQ(attr(s, r, 77), 0x70) << r;
        }
        EXPECT_EQ(cells(s, 8, 5, 74), " " + repeat("▀", 72) + " ");
        EXPECT_EQ(attr(s, 8, 6), 0x70);

        const char* const labels[] = {
            "Vehicle Year and Make:", "Engine Manufacturer  :", "Engine Model         :", "Displacement         :",
            "Lifter Type          :", "Vehicle Weight       :", "Intended Usage       :", "Tire Diam.           :",
            "Gear Ratio           :", "RPM @ 60 mph         :", "Transmission Type    :", "Converter Stall RPM  :",
            "Carburetor           :", "Intake               :", "Compression Ratio    :", "Exhaust              :",
        };
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(cells(s, 9 + i, 2, 24), std::string("  ") + labels[i]) << 9 + i;
            EXPECT_EQ(attr(s, 9 + i, 4), 0x70) << 9 + i;
        }
        EXPECT_EQ(cells(s, 17, 29, 8), "0.00 : 1");
        EXPECT_EQ(cells(s, 23, 28, 9), " 0.00 : 1");

        // Answers and shown values in bright white on blue, the hidden numbers of the
        // choices and the first stop in grey on grey, the numbers with their leading zeros.
        struct Cell {
            int row, col, width;
            const char* text;
            int attr;
        };
        const Cell fields[] = {
            {2, 3, 1, "", 0x77},  // the stop that waits for the first key
            {9, 28, 40, "", 0x1F},        {10, 28, 15, "", 0x1F},      {10, 44, 3, "000", 0x77},
            {11, 28, 30, "", 0x1F},       {11, 59, 2, "00", 0x77},     {12, 28, 4, "   0", 0x1F},
            {13, 28, 25, "", 0x1F},       {14, 28, 5, "    0", 0x1F},  {15, 28, 25, "", 0x1F},
            {15, 54, 2, "00", 0x77},      {16, 28, 5, " 0.00", 0x1F},  {17, 29, 4, "0.00", 0x1F},
            {18, 28, 5, "    0", 0x1F},   {19, 28, 6, "", 0x1F},       {20, 28, 5, "    0", 0x1F},
            {21, 28, 25, "", 0x1F},       {22, 28, 25, "", 0x1F},      {23, 28, 5, " 0.00", 0x1F},
            {24, 28, 25, "", 0x1F},
        };
        for (const Cell& f : fields) {
            std::string expected = f.text;
            expected.resize(static_cast<std::size_t>(f.width), ' ');
            EXPECT_EQ(cells(s, f.row, f.col, f.width), expected) << f.row << "," << f.col;
            EXPECT_EQ(attr(s, f.row, f.col), f.attr) << f.row << "," << f.col;
            EXPECT_EQ(attr(s, f.row, f.col + f.width - 1), f.attr) << f.row << "," << f.col;
            EXPECT_EQ(attr(s, f.row, f.col + f.width), 0x70) << "beyond " << f.row << "," << f.col;
        }
        EXPECT_FALSE(s.cursor_visible());  // the first stop waits unseen
    });
    p.keys.push(key::Enter);
    p.keys.probe([&] {
        const Screen& s = ctx.rt.screen;
        EXPECT_EQ(cells(s, 4, 5, 6), "Help 2");
        EXPECT_EQ(attr(s, 9, 28), 0x4F);  // the answer being typed
        EXPECT_EQ(attr(s, 9, 67), 0x4F);
        EXPECT_TRUE(s.cursor_visible());
        EXPECT_EQ(s.cursor_row(), 9);
    });
    p.keys.push(key::Reject);
    CS_FORM3(ctx);
    EXPECT_EQ(p.keys.remaining(), 0u);
}

}  // namespace
}  // namespace rs
