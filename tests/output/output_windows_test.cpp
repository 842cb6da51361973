// The windows of the recommendation output, colour by colour over every cell: the red
// frame, the blue-on-grey panel, the red band and the yellow prompt of the
// recommendation screens, the item panel of the report menu and the repeat prompt, and
// the black drop shadow right of and below each frame. Cells the layout leaves open
// (the menu bar, the gap between a frame and its shadow) are not checked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "output/output.h"
#include "runtime/keys.h"
#include "selection/worksheet_fixture.h"

namespace rs {
namespace {

using testing::TestProgram;

constexpr int kAny = -1;     // not fixed by the layout
constexpr int kShadow = -2;  // a drop-shadow cell: shows black

// A rectangle of the window (rows and columns from 1 inside it) and what its cells show.
struct Paint {
    int row, col, rows, cols;
    int what;  // a PC attribute, kAny or kShadow
};

struct WindowCase {
    const char* name;
    Rect window;
    int frame_rows, frame_cols;  // the single-line box from the window's corner
    std::vector<Paint> paints;   // later paints win over earlier ones
    std::function<void(Context&)> show;
};

// A shadow cell is black where it is drawn: a full or upper-half block in black, or a
// blank on black.
bool dark(const Cell& c) {
    if (c.ch == 0xDB || c.ch == 0xDF) return (c.attr & 0x0F) == 0;
    return c.ch == ' ' && (c.attr >> 4) == 0;
}

void expect_window(const Screen& s, const WindowCase& w) {
    std::vector<std::vector<int>> want(static_cast<std::size_t>(w.window.height),
                                       std::vector<int>(static_cast<std::size_t>(w.window.width), kAny));
    for (const Paint& p : w.paints)
        for (int r = p.row; r < p.row + p.rows; ++r)
            for (int c = p.col; c < p.col + p.cols; ++c)
                want[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = p.what;
    for (int r = 1; r <= w.window.height; ++r)
        for (int c = 1; c <= w.window.width; ++c) {
            const int what = want[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
            const Cell& cell = s.at(w.window.row + r - 1, w.window.col + c - 1);
            if (what == kShadow) {
                EXPECT_TRUE(dark(cell)) << "shadow at window row " << r << ", column " << c << ": char "
                                        << int(cell.ch) << " attribute " << int(cell.attr);
            } else if (what != kAny) {
                EXPECT_EQ(int(cell.attr), what) << "window row " << r << ", column " << c;
            }
        }
    auto ch = [&](int r, int c) { return int(s.at(w.window.row + r - 1, w.window.col + c - 1).ch); };
    EXPECT_EQ(ch(1, 1), 0xDA);
    EXPECT_EQ(ch(1, w.frame_cols), 0xBF);
    EXPECT_EQ(ch(w.frame_rows, 1), 0xC0);
    EXPECT_EQ(ch(w.frame_rows, w.frame_cols), 0xD9);
}

TEST(OutputWindows, FramePanelsPromptsAndShadowsCellForCell) {
    const WindowCase cases[] = {
        {"report menu",
         {13, 43, 8, 32},
         7,
         31,
         {{1, 1, 7, 31, 0x4F}, {3, 3, 3, 27, 0x71}, {3, 4, 1, 26, kAny}, {2, 32, 6, 1, kShadow}, {8, 3, 1, 30, kShadow}},
         [](Context& ctx) {
             ctx.REPORT_MODE = "";
             CS2_RPT_MNU(ctx);
         }},
        {"repeat prompt",
         {10, 31, 8, 32},
         7,
         31,
         {{1, 1, 7, 31, 0x4F}, {3, 3, 3, 26, 0x71}, {3, 5, 1, 24, kAny}, {2, 32, 6, 1, kShadow}, {8, 3, 1, 30, kShadow}},
         [](Context& ctx) {
             ctx.YES_NO = "YES";
             CS_REPEAT(ctx);
         }},
        {"catalogue cam",
         {10, 3, 16, 76},
         15,
         74,
         {{1, 1, 15, 74, 0x4F},
          {2, 7, 12, 60, 0x71},
          {14, 3, 1, 73, 0x4F},
          {14, 50, 1, 23, 0x4E},
          {2, 76, 14, 1, kShadow},
          {16, 3, 1, 74, kShadow}},
         [](Context& ctx) {
             ctx.CAM = testing::fixture_cam();
             ctx.MOD.ROCKER_RATIO = 1.5;
             ctx.CAM_MSG = "Part no.  HL11-270H";
             CS2_DSP1(ctx);
         }},
        {"custom grind",
         {10, 1, 16, 79},
         15,
         77,
         {{1, 1, 15, 77, 0x4F},
          {2, 3, 12, 73, 0x71},
          {14, 52, 1, 23, 0x4E},
          {2, 79, 14, 1, kShadow},
          {16, 3, 1, 77, kShadow}},
         [](Context& ctx) {
             testing::add_message(ctx, 32, "We grind a cam for your answers.");
             ctx.CAM_MSG = "Let us custom grind a cam for you!";
             CS2_DSP2(ctx);
         }},
    };
    for (const WindowCase& w : cases) {
        SCOPED_TRACE(w.name);
        TestProgram p;
        bool probed = false;
        p.keys.probe([&] {
            probed = true;
            expect_window(p.ctx.rt.screen, w);
        });
        p.keys.push(key::Reject);
        w.show(p.ctx);
        EXPECT_TRUE(probed);
        EXPECT_EQ(p.ctx.rt.screen.open_windows(), 0);
    }
}

}  // namespace
}  // namespace rs
