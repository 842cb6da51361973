// PC attribute -> colour pair.
#include "runtime/terminal/colour_map.h"

#include <array>

namespace rs::term {

short curses_colour(int pc) {
    // Bits 0 and 2 trade places: 1 (0001) becomes 4 (0100), and 12 (1100) becomes 9 (1001).
    static constexpr std::array<short, 16> kOrder = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    return kOrder[static_cast<std::size_t>(pc & 0x0F)];
}

ColourMode colour_mode(bool has_colours, int colours, int pairs) {
    if (!has_colours || colours < 8 || pairs < 64) return ColourMode::None;
    // Pairs 1 to 256 carry the attributes and pair 0 stays the default, hence 257.
    if (colours >= 16 && pairs >= 257) return ColourMode::Sixteen;
    return ColourMode::Eight;
}

PairStyle pair_style(std::uint8_t attr, ColourMode mode) {
    const int fg = attr & 0x0F;
    const int bg = attr >> 4;
    PairStyle s;
    switch (mode) {
        case ColourMode::Sixteen:
            s.pair = static_cast<short>(attr + 1);
            s.fg = curses_colour(fg);
            s.bg = curses_colour(bg);
            break;
        case ColourMode::Eight:
            // The default colours are white on black, so pair 0 is grey on black.
            s.fg = curses_colour(fg & 7);
            s.bg = curses_colour(bg & 7);
            // The XOR moves grey on black to pair 0: 0x07 gives 0 * 8 + (7 ^ 7) = 0, and 0x1F
            // gives 4 * 8 + 0 = 32. The highest is 63.
            s.pair = static_cast<short>(s.bg * 8 + (s.fg ^ 7));
            s.bold = (fg & 8) != 0;
            break;
        case ColourMode::None:
            s.bold = (fg & 8) != 0;
            // The mask makes background 8 count as black, so it is not reversed.
            s.reverse = (bg & 7) != 0;
            break;
    }
    return s;
}

}  // namespace rs::term
