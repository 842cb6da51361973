// The screen model: 25 x 80 cells of a code page 437 byte and a PC attribute. Every
// drawing operation writes into this grid; a Display shows it. Rows and columns are
// 1-based screen positions; anything outside the grid is clipped, never an error.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

struct Rect {
    int row = 1, col = 1, height = 0, width = 0;
};

class Screen {
public:
    Screen();

    const Cell& at(int row, int col) const;
    Cell& at(int row, int col);

    // The attribute used by operations that are given none.
    std::uint8_t colour() const { return colour_; }
    void set_colour(std::uint8_t attr) { colour_ = attr; }
    void set_colour(int fg, int bg) { colour_ = static_cast<std::uint8_t>((bg << 4) | (fg & 0x0F)); }

    // Text at a position; attr < 0 keeps the attribute already in each cell.
    void put_text(int row, int col, std::string_view text, int attr = -1);
    // Text on the screen as it is beneath the windows opened after the first `depth`
    // ones: a cell one of them covers is written to what that window keeps beneath
    // it (shown when it closes), not over the window. Attributes are kept.
    void put_text_beneath(int row, int col, std::string_view text, int depth);
    // A colour area: sets the attribute, keeps the characters.
    void paint(const Rect& r, std::uint8_t attr);
    // Blanks a rectangle (attr < 0: the current colour).
    void blank(const Rect& r, int attr = -1);
    void blank_all(int attr = -1) { blank({1, 1, kRows, kCols}, attr); }
    // Scrolls a rectangle up (lines > 0) or down (lines < 0); the freed rows are blanked
    // keeping the attributes of the row they came from.
    void scroll(const Rect& r, int lines);
    // A repeated line: left, count x middle, right, drawn `repeat` times downwards.
    // A middle of 0 leaves those cells as they are (only the ends are drawn).
    void line(int row, int col, std::uint8_t left, std::uint8_t middle, int count,
              std::uint8_t right, int repeat = 1, int attr = -1);
    // A single-line (0xDA..) or double-line (0xC9..) box around a rectangle; the
    // inside is left as it is.
    void box(const Rect& r, bool double_line, int attr = -1);

    // Cursor: shown only while an entry is being edited.
    void cursor_on(int row, int col) { cursor_visible_ = true; cursor_row_ = row; cursor_col_ = col; }
    void cursor_off() { cursor_visible_ = false; }
    bool cursor_visible() const { return cursor_visible_; }
    int cursor_row() const { return cursor_row_; }
    int cursor_col() const { return cursor_col_; }

    void bell() { ++bells_; }
    int bells() const { return bells_; }

    // Windows: opening saves the cells beneath, closing restores them (last in, first out).
    void save_window(const Rect& r);
    void restore_window();
    int open_windows() const { return static_cast<int>(saved_.size()); }

    // The whole grid, row after row (for comparing a screen with an earlier copy).
    const std::array<Cell, kRows * kCols>& cells() const { return cells_; }

    // Text of one row (code page 437 bytes, 80 of them).
    std::string row_text(int row) const;

private:
    // The first cell of a row on the grid (1..kRows).
    Cell* row_cells(int row);

    struct Saved {
        Rect rect;
        std::vector<Cell> cells;
        bool cursor_visible;
        int cursor_row, cursor_col;
        std::uint8_t colour;
    };
    std::array<Cell, kRows * kCols> cells_{};
    std::uint8_t colour_ = 0x07;
    bool cursor_visible_ = false;
    int cursor_row_ = 1, cursor_col_ = 1;
    int bells_ = 0;
    std::vector<Saved> saved_;
    Cell scratch_{};
};

}  // namespace rs
