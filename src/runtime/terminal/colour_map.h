// PC text attributes (background in the high four bits, foreground in the low four,
// PC colour order) turned into the terminal's colour pairs. The one place that decides
// what a terminal with fewer colours shows.
#pragma once

#include <cstdint>

namespace rs::term {

enum class ColourMode {
    None,     // monochrome: non-black backgrounds shown in reverse video
    Eight,    // 8 colours: bright foregrounds in bold, bright backgrounds lost
    Sixteen,  // 16 colours and at least 257 pairs: one pair per attribute byte
};

// The mode for a terminal with this many colours and pairs.
ColourMode colour_mode(bool has_colours, int colours, int pairs);

// How one attribute is drawn: the pair number and its curses colours (fg, bg), plus
// bold and reverse video for what the pair cannot carry. Pair 0 is the terminal's
// default and needs no set-up.
struct PairStyle {
    short pair = 0;
    short fg = 7;
    short bg = 0;
    bool bold = false;
    bool reverse = false;
};
PairStyle pair_style(std::uint8_t attr, ColourMode mode);

// True when the foreground equals the background: the cell's text is meant to be
// invisible (hidden record numbers), so it is drawn as a blank.
constexpr bool hides_text(std::uint8_t attr) { return (attr & 0x0F) == (attr >> 4); }

// The curses colour of a PC colour (0..15): the red and blue bits swap.
short curses_colour(int pc);

}  // namespace rs::term
