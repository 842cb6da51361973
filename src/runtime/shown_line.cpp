/*
 * Writes one line of text on a free row, saving the cells under it first and restoring them on
 * destruction.
 */
#include "runtime/shown_line.h"

#include "runtime/free_row.h"

namespace rs {

ShownLine::ShownLine(Screen& screen, const std::string& text, const Rect& avoid, std::uint8_t attr)
    : screen_(screen) {
    const std::string line = text.substr(0, kCols);
    const int width = static_cast<int>(line.size());
    // Row 1, column 1 is used when both searches fail.
    const Rect at = free_row(screen, width, false, avoid)
                        .value_or(free_row(screen, width, true, avoid).value_or(Rect{1, 1, 1, width}));
    screen_.save_window(at);
    screen_.put_text(at.row, at.col, line, attr);
}

ShownLine::~ShownLine() { screen_.restore_window(); }

}  // namespace rs
