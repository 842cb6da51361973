/*
 * Scans rows from the bottom up for a run of free cells wide enough for a line. A cell that is
 * taken, or lies inside the avoided window, ends the run.
 */
#include "runtime/free_row.h"

namespace rs {

namespace {

bool blank(const Cell& c) { return c.ch == ' ' || c.ch == 0x00 || c.ch == 0xFF; }
bool frame(const Cell& c) { return blank(c) || (c.ch >= 0xB3 && c.ch <= 0xDF); }

bool inside(const Rect& r, int row, int col) {
    return row >= r.row && row < r.row + r.height && col >= r.col && col < r.col + r.width;
}

}  // namespace

std::optional<Rect> free_row(const Screen& s, int width, bool frames_too, const Rect& avoid) {
    constexpr int kMargin = 2;
    for (int row = kRows; row >= 1; --row) {
        int start = 1;
        // One column past the edge closes a run that reaches it.
        for (int col = 1; col <= kCols + 1; ++col) {
            if (col <= kCols && !inside(avoid, row, col) && (frames_too ? frame : blank)(s.at(row, col))) continue;
            // Cells [start, col) are free; the screen's edges need no margin.
            const int from = start == 1 ? 1 + kMargin : start + kMargin;
            const int to = col == kCols + 1 ? kCols + 1 : col - kMargin;
            // With text at columns 10 and 31, from is 13 and to is 29, so 16 cells fit.
            if (to - from >= width) return Rect{row, from, 1, width};
            start = col + 1;
        }
    }
    return std::nullopt;
}

}  // namespace rs
