// free_row: where a line of text may go over a screen without hiding anything a reader
// needs: the lowest row with room for it among blank cells (or, when allowed, frame
// glyphs too: box lines, blocks, shadows), two cells off any text on either side.
#pragma once

#include <optional>

#include "runtime/screen.h"

namespace rs {

// The place for a line of `width` cells; cells inside `avoid` (a window about to open
// there) do not count as free. nullopt when no row has room.
std::optional<Rect> free_row(const Screen& s, int width, bool frames_too, const Rect& avoid = {});

}  // namespace rs
