// Runtime::show_note and take_note_away: the one-line note shown until the next key.
// It goes where it hides nothing a reader needs: on the lowest row with room for it
// among blanks and frame glyphs (box lines, blocks, shadows), two cells off any text,
// else the start of row 25.
#include "runtime/cp437.h"
#include "runtime/free_row.h"
#include "runtime/runtime.h"

namespace rs {

namespace {

constexpr std::uint8_t kNoteAttr = 0x2F;  // white on green: the request went well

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
    const Rect at = free_row(screen, width, true).value_or(Rect{kRows, 1, 1, width});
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
