// Runtime::show_note and take_note_away: the one-line note shown until the next key.
// It goes where it hides nothing a reader needs: on the lowest row with room for it
// among blanks and frame glyphs (box lines, blocks, shadows), two cells off any text,
// else the start of row 25.
#include <optional>

#include "runtime/cp437.h"
#include "runtime/runtime.h"

namespace rs {

namespace {

constexpr std::uint8_t kNoteAttr = 0x2F;  // white on green: the request went well

bool blank(const Cell& c) { return c.ch == ' ' || c.ch == 0x00 || c.ch == 0xFF; }
bool frame(const Cell& c) { return blank(c) || (c.ch >= 0xB3 && c.ch <= 0xDF); }

// The lowest row with a run of `width` cells that all pass `free` and two more on
// either side (none needed at the screen's edge), and the column two cells into it.
std::optional<Rect> free_run(const Screen& s, int width, bool (*free)(const Cell&)) {
    constexpr int kMargin = 2;
    for (int row = kRows; row >= 1; --row) {
        int start = 1;
        for (int col = 1; col <= kCols + 1; ++col) {
            if (col <= kCols && free(s.at(row, col))) continue;
            // cells [start, col) are free
            const int from = start == 1 ? 1 + kMargin : start + kMargin;
            const int to = col == kCols + 1 ? kCols + 1 : col - kMargin;
            if (to - from >= width) return Rect{row, from, 1, width};
            start = col + 1;
        }
    }
    return std::nullopt;
}

}  // namespace

void Runtime::show_note() {
    if (note_.empty()) return;
    // The note is ASCII or UTF-8 (a file's name); the screen shows code page 437.
    std::string text;
    for (unsigned char b : note_) text.push_back(b < 0x80 ? static_cast<char>(b) : '?');
    if (auto bytes = cp437::from_utf8(note_)) text = *bytes;
    note_.clear();
    if (text.size() > static_cast<std::size_t>(kCols)) text.resize(kCols);
    const int width = static_cast<int>(text.size());
    const Rect at = free_run(screen, width, frame).value_or(Rect{kRows, 1, 1, width});
    note_at_ = at;
    note_under_.clear();
    for (int c = 0; c < width; ++c) note_under_.push_back(screen.at(at.row, at.col + c));
    screen.put_text(at.row, at.col, text, kNoteAttr);
}

void Runtime::take_note_away() {
    if (note_under_.empty()) return;
    for (std::size_t c = 0; c < note_under_.size(); ++c)
        screen.at(note_at_.row, note_at_.col + static_cast<int>(c)) = note_under_[c];
    note_under_.clear();
}

}  // namespace rs
