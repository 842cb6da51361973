/*
 * Pins down how an attribute byte, background in the high four bits and foreground in the low
 * four, becomes a curses colour pair. colour_mode() picks a mode from what the terminal offers,
 * and pair_style() then turns an attribute into a pair, two colours and the bold and reverse flags
 * for that mode. hides_text() needs no mode, since it looks at the attribute alone.
 */
#include "runtime/terminal/colour_map.h"

#include <gtest/gtest.h>

#include <set>

namespace rs::term {
namespace {

TEST(ColourMap, ModeFollowsWhatTheTerminalOffers) {
    EXPECT_EQ(colour_mode(true, 256, 65536), ColourMode::Sixteen);
    EXPECT_EQ(colour_mode(true, 16, 257), ColourMode::Sixteen);
    // Attributes are numbered from pair 1 in the sixteen-colour mode, so 256 of them need 257
    // pairs.
    EXPECT_EQ(colour_mode(true, 16, 256), ColourMode::Eight) << "one pair short of one per attribute";
    EXPECT_EQ(colour_mode(true, 8, 64), ColourMode::Eight);
    EXPECT_EQ(colour_mode(false, 8, 64), ColourMode::None);
    EXPECT_EQ(colour_mode(true, 2, 2), ColourMode::None);
}

TEST(ColourMap, SixteenColoursGiveEachAttributeItsOwnPair) {
    // Attributes count blue as 1 and red as 4, curses the other way round, so bits 0 and 2 of each
    // colour swap: 0x1B has foreground 11, which becomes 14, and background 1, which becomes 4.
    struct Case {
        const char* name;
        std::uint8_t attr;
        short fg, bg;
    };
    // curses order: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
    const Case cases[] = {
        {"light cyan on blue", 0x1B, 14, 4},
        {"white on red (highlight bar)", 0x4F, 15, 1},
        {"black on light grey", 0x70, 0, 7},
        {"yellow on blue", 0x1E, 11, 4},
        {"light blue on blue", 0x19, 12, 4},
        {"brown on cyan", 0x36, 3, 6},
        {"white on bright white", 0xFF, 15, 15},
    };
    for (const Case& c : cases) {
        const PairStyle p = pair_style(c.attr, ColourMode::Sixteen);
        EXPECT_EQ(p.pair, c.attr + 1) << c.name;
        EXPECT_EQ(p.fg, c.fg) << c.name;
        EXPECT_EQ(p.bg, c.bg) << c.name;
        EXPECT_FALSE(p.bold || p.reverse) << c.name;
    }
    EXPECT_EQ(pair_style(0xFF, ColourMode::Sixteen).pair, 256) << "the highest pair is 256, never 0";
}

TEST(ColourMap, EightColoursFoldIntoSixtyFourPairs) {
    struct Case {
        const char* name;
        std::uint8_t attr;
        short pair, fg, bg;
        bool bold;
    };
    // The pair is background * 8 + (7 - foreground) in curses colours: 0x1B gives 4 * 8 + (7 - 6)
    // = 33. Counting the foreground down from 7 is what puts grey on black at pair 0.
    const Case cases[] = {
        {"grey on black is the default pair", 0x07, 0, 7, 0, false},
        {"white on red: bold, red background", 0x4F, 8, 7, 1, true},
        {"light cyan on blue", 0x1B, 33, 6, 4, true},
        {"black on light grey", 0x70, 63, 0, 7, false},
        {"bright background is lost", 0xC0, 15, 0, 1, false},
    };
    std::set<short> used;
    for (int a = 0; a < 256; ++a) {
        const PairStyle p = pair_style(static_cast<std::uint8_t>(a), ColourMode::Eight);
        EXPECT_GE(p.pair, 0);
        EXPECT_LT(p.pair, 64) << "attribute " << a;
        used.insert(p.pair);
    }
    // Each value was within 0 to 63, so 64 distinct ones mean that no pair is left out; four
    // attributes, differing in their brightness bits, share each pair.
    EXPECT_EQ(used.size(), 64u);
    for (const Case& c : cases) {
        const PairStyle p = pair_style(c.attr, ColourMode::Eight);
        EXPECT_EQ(p.pair, c.pair) << c.name;
        EXPECT_EQ(p.fg, c.fg) << c.name;
        EXPECT_EQ(p.bg, c.bg) << c.name;
        EXPECT_EQ(p.bold, c.bold) << c.name;
    }
}

TEST(ColourMap, MonochromeShowsColouredBackgroundsReversed) {
    EXPECT_TRUE(pair_style(0x4F, ColourMode::None).reverse);
    EXPECT_TRUE(pair_style(0x4F, ColourMode::None).bold);
    EXPECT_FALSE(pair_style(0x07, ColourMode::None).reverse);
    EXPECT_EQ(pair_style(0x70, ColourMode::None).pair, 0);
}

TEST(ColourMap, TextInItsOwnBackgroundIsHidden) {
    // The worksheet's hidden record numbers (0x77) and any other equal pair; a bright
    // foreground on its dark counterpart is a different colour and shows.
    for (int attr : {0x00, 0x77, 0x11, 0xFF}) EXPECT_TRUE(hides_text(static_cast<std::uint8_t>(attr))) << attr;
    for (int attr : {0x70, 0x07, 0x7F, 0xF7, 0x1F}) EXPECT_FALSE(hides_text(static_cast<std::uint8_t>(attr))) << attr;
}

}  // namespace
}  // namespace rs::term
