// The utility menu as the user sees it: window, frame, shadow, colours, the bar on the
// first item, the bar staying on the item last used, Esc and the reject key.
#include <gtest/gtest.h>

#include "calculators/calc_fixture.h"
#include "runtime/keys.h"

namespace rs {
namespace {

using testing::repeat;
using testing::Shown;
using testing::TestProgram;
using testing::WindowView;

TEST(UtilityMenu, IsDrawnCellForCellWithTheBarOnTheFirstItem) {
    TestProgram p(false);
    Screen& s = p.rt.screen;
    testing::fill_beneath(s);
    const WindowView v{s, {3, 16, 17, 50}};
    p.keys.probe([&] {
        testing::expect_shown(v, {
            {1, 1, "╔" + repeat("═", 46) + "╗", 0x2E},
            {2, 1, "║", 0x2E}, {2, 15, "Utility Program Menu", 0x2F}, {2, 48, "║", 0x2E},
            {3, 1, "╟" + repeat("─", 46) + "╢", 0x2E},
            {4, 1, "║         ", 0x2E}, {4, 12, "Compression Ratio Calculator", 0x1A}, {4, 40, " ", 0x2F},
            {5, 12, "Cylinder Volume Calculator", 0x2F},
            {6, 12, "Theoretical Air Flow"},
            {7, 12, "Engine Displacement"},
            {8, 12, "RPM @ Speed Calculator"},
            {9, 12, "Effective Ratio Calculator"},
            {10, 12, "ET Calculator"},
            {11, 12, "Carburetor Size Calculator"},
            {12, 12, "Cam Timing Calculator"}, {12, 48, "║", 0x2E},
            {13, 1, "╟" + repeat("─", 46) + "╢", 0x2E},
            {14, 1, "║", 0x2E}, {14, 6, "Highlight your choice and press <Enter>", 0x2F},
            {15, 1, "║", 0x2E}, {15, 17, "<ESC> to exit", 0x2F}, {15, 48, "║", 0x2E},
            {16, 1, "╚" + repeat("═", 46) + "╝", 0x2E},
            {17, 3, repeat("▀", 47), 0x2F},  // the bottom shadow in the colours beneath it
            {17, 49, "▀", 0x71},
            {1, 49, "  ", 0x71}, {2, 50, " ", 0x71}, {17, 50, " ", 0x71},
        }, "utility menu");
        EXPECT_EQ(v.attr_at(4, 39), 0x1A) << "the bar covers the item's text";
        for (int r = 2; r <= 16; ++r) {
            EXPECT_EQ(v.at(r, 49, 1), "█") << "right shadow row " << r;
            EXPECT_EQ(v.attr_at(r, 49), 0x70);
        }
        EXPECT_TRUE(v.beneath(17, 1));
        EXPECT_TRUE(v.beneath(17, 2));
        EXPECT_TRUE(testing::cells(s, 2, 16, 50) == repeat(".", 50)) << "nothing above the window";
        EXPECT_FALSE(s.cursor_visible());
    });
    p.keys.push(key::Esc);
    p.ctx.ACTION = 3;
    RUN_UTIL(p.ctx);
    EXPECT_EQ(p.ctx.ACTION, 3);
    EXPECT_EQ(s.open_windows(), 0);
    EXPECT_TRUE(v.beneath(4, 12)) << "the screen beneath is back";
}

TEST(UtilityMenu, TheBarStaysOnTheCalculatorLastUsedAndTheRejectKeyLeavesAtOnce) {
    TestProgram p(false);
    Screen& s = p.rt.screen;
    const WindowView v{s, {3, 16, 17, 50}};
    for (int i = 0; i < 6; ++i) p.keys.push(key::Down);
    p.keys.push(key::Enter);  // ET Calculator
    p.keys.probe([&] { EXPECT_EQ(testing::cells(s, 6, 30, 21), "Calculate 1/4 Mile ET"); });
    p.keys.push(key::Esc);  // in its first input: closes it
    p.keys.probe([&] {
        EXPECT_EQ(v.attr_at(10, 12), 0x1A) << "still on ET Calculator";
        EXPECT_EQ(v.attr_at(4, 12), 0x2F);
    });
    p.keys.push(key::Up);
    p.keys.push(key::Enter);  // Effective Ratio Calculator
    p.keys.probe([&] { EXPECT_EQ(testing::cells(s, 6, 28, 25), "Calculate Effective Ratio"); });
    p.keys.push(key::Reject);  // leaves the calculator at once
    p.keys.probe([&] { EXPECT_EQ(v.attr_at(9, 12), 0x1A); });
    p.keys.push(key::Reject);  // and the menu
    RUN_UTIL(p.ctx);
    EXPECT_EQ(s.open_windows(), 0);
}

// F1 on the menu with the catalogue's help file: it names what the calculators write
// into the worksheet while it is open (the compression ratio, displacement, tyre
// diameter and gear ratio), and claims no more: the quarter-mile calculator's vehicle
// weight stays with the calculators until the next worksheet starts.
TEST(UtilityMenu, HelpSaysWhichValuesGoBackToTheWorksheet) {
    TestProgram p(false);
    Screen& s = p.rt.screen;
    p.rt.set_help_file(std::string(REVSCOUT_SOURCE_DIR) + "/catalog/VANTO.HLP");
    p.keys.push(key::F1);
    p.keys.probe([&] {
        std::string help;
        for (int r = 3; r <= 24; ++r) help += testing::row(s, r) + "\n";
        ASSERT_NE(help.find("Utility programs"), std::string::npos) << help;
        for (const char* value : {"compression", "displacement", "tire diameter", "gear ratio"})
            EXPECT_NE(help.find(value), std::string::npos) << value << " not named:\n" << help;
        EXPECT_EQ(help.find("vehicle weight"), std::string::npos) << help;
    });
    p.keys.push('q');  // closes the help
    p.keys.push(key::Esc);
    RUN_UTIL(p.ctx);
}

}  // namespace
}  // namespace rs
