/*
 * Holds the screen as a grid of cells, each a character and an attribute, and draws text, lines,
 * boxes and filled rectangles into it. Coordinates are 1-based and may lie off the grid: drawing
 * is cut to the part that shows. Windows form a stack: save_window() keeps the cells beneath a
 * rectangle with the cursor and colour, and restore_window() puts the latest of them back. Each
 * save therefore needs its own restore, in reverse order.
 */
#include "runtime/screen.h"

#include <algorithm>

namespace rs {

namespace {
bool inside(int row, int col) { return row >= 1 && row <= kRows && col >= 1 && col <= kCols; }
}  // namespace

Screen::Screen() { cells_.fill(Cell{' ', 0x07}); }

const Cell& Screen::at(int row, int col) const {
    if (!inside(row, col)) return scratch_;
    return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

Cell& Screen::at(int row, int col) {
    if (!inside(row, col)) {
        // Writes off the grid land in this spare cell and are lost. It is reset on each such
        // access so that an earlier stray write is not read back here.
        scratch_ = Cell{};
        return scratch_;
    }
    return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
}

namespace {
// The columns [first, last) of a span starting at col with n cells that lie on the grid.
struct Span {
    int first = 0, last = 0;  // offsets into the span
};
// Works out which of n cells starting at col are visible. At col -2 with n = 10, first is 3, so
// offsets 3 to 9 fall on columns 1 to 7; at col kCols - 1 with n = 5, room is 2 and only offsets 0
// and 1 remain.
Span clip(int col, long long n) {
    Span s;
    s.first = col < 1 ? 1 - col : 0;
    const long long room = static_cast<long long>(kCols) - col + 1;
    s.last = static_cast<int>(std::max<long long>(0, std::min<long long>(n, room)));
    // A span wholly left of the grid becomes empty: col -9 with n = 4 gives first = 10 and last =
    // 4, and first is brought down to 4.
    if (s.first > s.last) s.first = s.last;
    return s;
}
}  // namespace

// The row is not checked here: callers must pass 1 to kRows.
Cell* Screen::row_cells(int row) {
    return cells_.data() + static_cast<std::size_t>((row - 1) * kCols);
}

// A negative attr changes the characters only and leaves the attributes already in the cells.
void Screen::put_text(int row, int col, std::string_view text, int attr) {
    if (row < 1 || row > kRows) return;
    const Span s = clip(col, static_cast<long long>(text.size()));
    Cell* c = row_cells(row);
    const int at = col - 1;
    if (attr >= 0) {
        const auto a = static_cast<std::uint8_t>(attr);
        for (int i = s.first; i < s.last; ++i)
            c[at + i] = Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]), a};
    } else {
        for (int i = s.first; i < s.last; ++i) c[at + i].ch = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
    }
}

void Screen::put_text_beneath(int row, int col, std::string_view text, int depth) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int x = col + static_cast<int>(i);
        if (row < 1 || row > kRows || x < 1 || x > kCols) continue;
        // Without a covering window the text goes straight to the grid. Only the character is
        // replaced, so the cell keeps its attribute either way.
        Cell* cell = &at(row, x);
        // The lowest window above `depth` that covers the cell keeps what is beneath
        // it: the cell is written there, and shows when that window closes.
        for (std::size_t w = static_cast<std::size_t>(std::max(depth, 0)); w < saved_.size(); ++w) {
            // saved_[w] holds what window w covers. With depth 1 and windows 1 and 2 both over the
            // cell, the text goes into saved_[1] and appears once window 1 is closed, after window
            // 2.
            const Rect& r = saved_[w].rect;
            if (row >= r.row && row < r.row + r.height && x >= r.col && x < r.col + r.width) {
                cell = &saved_[w].cells[static_cast<std::size_t>((row - r.row) * r.width + (x - r.col))];
                break;
            }
        }
        cell->ch = static_cast<std::uint8_t>(text[i]);
    }
}

void Screen::paint(const Rect& r, std::uint8_t attr) {
    const Span s = clip(r.col, r.width);
    for (int y = std::max(1, r.row); y < r.row + r.height && y <= kRows; ++y) {
        Cell* c = row_cells(y);
        for (int i = s.first; i < s.last; ++i) c[r.col - 1 + i].attr = attr;
    }
}

void Screen::blank(const Rect& r, int attr) {
    // A negative attr means the current colour here, unlike in put_text() and line(), where it
    // keeps the cells' own.
    const Cell fill{' ', static_cast<std::uint8_t>(attr >= 0 ? attr : colour_)};
    const Span s = clip(r.col, r.width);
    for (int y = std::max(1, r.row); y < r.row + r.height && y <= kRows; ++y) {
        Cell* c = row_cells(y);
        for (int i = s.first; i < s.last; ++i) c[r.col - 1 + i] = fill;
    }
}

// Positive lines move the text up, negative ones down. Only characters move; the attributes stay
// where they are, so coloured rows of the rectangle keep their place.
void Screen::scroll(const Rect& r, int lines) {
    if (lines == 0 || r.height <= 0) return;
    auto copy_row = [&](int to, int from) {
        for (int x = r.col; x < r.col + r.width; ++x) at(to, x).ch = at(from, x).ch;
    };
    auto blank_row = [&](int y) {
        for (int x = r.col; x < r.col + r.width; ++x) at(y, x).ch = ' ';
    };
    int n = std::min(std::abs(lines), r.height);
    if (lines > 0) {
        for (int y = r.row; y < r.row + r.height - n; ++y) copy_row(y, y + n);
        for (int y = r.row + r.height - n; y < r.row + r.height; ++y) blank_row(y);
    } else {
        for (int y = r.row + r.height - 1; y >= r.row + n; --y) copy_row(y, y - n);
        for (int y = r.row; y < r.row + n; ++y) blank_row(y);
    }
}

// Draws the same row pattern on `repeat` rows, one below the other. A character of 0 leaves its
// cells untouched, which lets box() draw its sides without wiping the inside.
void Screen::line(int row, int col, std::uint8_t left, std::uint8_t middle, int count,
                  std::uint8_t right, int repeat, int attr) {
    for (int k = 0; k < repeat; ++k) {
        const int y = row + k;
        if (y < 1 || y > kRows) continue;
        Cell* c = row_cells(y);
        // i counts from the left end: the middle is 1..count, the right end count + 1.
        auto put = [&](int i, std::uint8_t ch) {
            if (col + i < 1 || col + i > kCols) return;
            c[col - 1 + i].ch = ch;
            if (attr >= 0) c[col - 1 + i].attr = static_cast<std::uint8_t>(attr);
        };
        if (left) put(0, left);
        if (middle && count > 0) {
            const Span s = clip(col + 1, count);
            const int at = col;  // index of the first middle cell
            if (attr >= 0) {
                const Cell fill{middle, static_cast<std::uint8_t>(attr)};
                for (int i = s.first; i < s.last; ++i) c[at + i] = fill;
            } else {
                for (int i = s.first; i < s.last; ++i) c[at + i].ch = middle;
            }
        }
        if (right) put(count + 1, right);
    }
}

void Screen::box(const Rect& r, bool double_line, int attr) {
    const std::uint8_t tl = double_line ? 0xC9 : 0xDA, tr = double_line ? 0xBB : 0xBF,
                       bl = double_line ? 0xC8 : 0xC0, br = double_line ? 0xBC : 0xD9,
                       h = double_line ? 0xCD : 0xC4, v = double_line ? 0xBA : 0xB3;
    // The corners take one column each: a width of 10 leaves 8 middle cells, and line() puts the
    // right end at offset 9. A box of height 1 gets its top edge only, one of height 2 no sides.
    int inner = r.width - 2;
    line(r.row, r.col, tl, h, inner, tr, 1, attr);
    if (r.height > 2) line(r.row + 1, r.col, v, 0, inner, v, r.height - 2, attr);
    if (r.height > 1) line(r.row + r.height - 1, r.col, bl, h, inner, br, 1, attr);
}

void Screen::save_window(const Rect& r) {
    Saved s{r, {}, cursor_visible_, cursor_row_, cursor_col_, colour_};
    // The cells of the rectangle row by row; those off the grid are kept as blanks and
    // never put back.
    s.cells.assign(static_cast<std::size_t>(std::max(0, r.height) * std::max(0, r.width)), Cell{});
    const Span sp = clip(r.col, r.width);
    // The test on sp skips a rectangle with no visible column, so no pointer outside the grid is
    // formed for it.
    for (int y = std::max(1, r.row); sp.first < sp.last && y < r.row + r.height && y <= kRows; ++y) {
        const Cell* src = row_cells(y) + (r.col - 1 + sp.first);
        std::copy(src, src + (sp.last - sp.first),
                  s.cells.begin() + static_cast<std::ptrdiff_t>((y - r.row) * r.width + sp.first));
    }
    saved_.push_back(std::move(s));
}

// Closes the window saved last; with none open it does nothing. The rectangle is clipped just as
// when it was saved, so the same cells return to the same places.
void Screen::restore_window() {
    if (saved_.empty()) return;
    Saved s = std::move(saved_.back());
    saved_.pop_back();
    const Rect& r = s.rect;
    const Span sp = clip(r.col, r.width);
    for (int y = std::max(1, r.row); sp.first < sp.last && y < r.row + r.height && y <= kRows; ++y) {
        const auto from = s.cells.begin() + static_cast<std::ptrdiff_t>((y - r.row) * r.width + sp.first);
        std::copy(from, from + (sp.last - sp.first), row_cells(y) + (r.col - 1 + sp.first));
    }
    cursor_visible_ = s.cursor_visible;
    cursor_row_ = s.cursor_row;
    cursor_col_ = s.cursor_col;
    colour_ = s.colour;
}

// The text is kCols characters long, trailing blanks included.
std::string Screen::row_text(int row) const {
    std::string s;
    s.reserve(kCols);
    for (int x = 1; x <= kCols; ++x) s.push_back(static_cast<char>(at(row, x).ch));
    return s;
}

}  // namespace rs
