// Opening, closing and drawing a form: only the cells whose element or field changed
// are drawn again.
#include "runtime/form.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/form_text.h"

namespace rs {

using form_text::trim;

void Form::open() {
    if (open_) return;
    rt_.screen.save_window(window_);
    if (blank_on_open_) rt_.screen.blank(window_, attr_);
    rt_.screen.cursor_off();
    // A new screen starts afresh: the key that ended or opened the screen beneath is
    // not an answer here (the reject key that showed the menu again, Esc that walked
    // back into a list).
    rt_.set_last_key(key::None);
    open_ = true;
    drawn_valid_ = false;
    current_ = 0;
    selected_ = 0;
    went_back_ = false;
    completing_ = false;
    draw();
}

void Form::close() {
    if (!open_) return;
    rt_.screen.restore_window();
    open_ = false;
    drawn_valid_ = false;
    completing_ = false;
}

void Form::draw_element(const Element& e) {
    Screen& s = rt_.screen;
    switch (e.type) {
        case Element::Area:
            s.paint(e.rect, static_cast<std::uint8_t>(e.attr));
            break;
        case Element::Text:
            s.put_text(e.rect.row, e.rect.col, e.text, e.attr);
            break;
        case Element::Line:
            s.line(e.rect.row, e.rect.col, e.left, e.middle, e.count, e.right, e.repeat, e.attr);
            break;
        case Element::Box:
            s.box(e.rect, e.double_line, e.attr);
            break;
        case Element::Show: {
            std::string text = e.var.is_text() ? e.pic.format(e.var.text()) : e.pic.format(e.var.number());
            s.put_text(e.rect.row, e.rect.col, text, e.attr);
            break;
        }
    }
}

void Form::reset_screen_value(Field& f) {
    f.typed = false;
    if (f.kind != FieldKind::Entry) return;
    if (f.var.is_text())
        f.screen = trim(f.pic.format(f.var.text()));
    else {
        // The edit text is the value without the mask's blanks and separators: a sign
        // shown apart from the digits ("-  5.50") is edited as "-5.50".
        std::string shown = f.pic.format(f.var.number());
        std::string plain;
        for (char c : shown)
            if (c != ',' && c != ' ') plain.push_back(c);
        f.screen = plain;
    }
    if (f.var.is_text()) {
        // Strings keep their leading blanks; only the trailing ones go.
        std::string t = f.pic.format(f.var.text());
        while (!t.empty() && t.back() == ' ') t.pop_back();
        f.screen = t;
    }
}

void Form::draw_entry(const Field& f, bool editing, const std::string& text) {
    if (f.opts.invisible) {
        // Nothing of the value shows; its cells take the field's colour all the same.
        const int a = editing ? f.opts.edit_attr : f.opts.attr;
        if (a >= 0) rt_.screen.paint({f.row, f.col, 1, f.width}, static_cast<std::uint8_t>(a));
        return;
    }
    int attr = editing ? f.opts.edit_attr : f.opts.attr;
    std::string shown;
    if (editing) {
        shown = text.substr(0, static_cast<std::size_t>(f.width));
        shown.resize(static_cast<std::size_t>(f.width), ' ');
    } else if (f.var.is_text()) {
        shown = f.pic.format(f.var.text());
    } else {
        shown = f.pic.format(f.var.number());
    }
    rt_.screen.put_text(f.row, f.col, shown, attr);
}

Rect Form::extent(const Element& e) {
    // A line's right end sits count + 1 cells right of its left end (left of it for a
    // negative count); a box is a line at its top, sides and bottom.
    auto line_extent = [](int row, int col, int count, int rows) {
        const int first = col + std::min(0, count + 1), last = col + std::max(0, count + 1);
        return Rect{row, first, std::max(1, rows), last - first + 1};
    };
    switch (e.type) {
        case Element::Line:
            return line_extent(e.rect.row, e.rect.col, e.count, e.repeat);
        case Element::Box:
            return line_extent(e.rect.row, e.rect.col, e.rect.width - 2, e.rect.height);
        default:
            return e.rect;
    }
}

static_assert(sizeof(Cell) == 2, "cells are compared as bytes");

// One bit per cell of the grid: row r (0-based), column c (0-based) is bit c of rows[r].
struct Form::CellBits {
    std::array<std::array<std::uint64_t, 2>, kRows> rows{};

    static std::array<std::uint64_t, 2> span(int first, int last) {  // columns [first, last)
        std::array<std::uint64_t, 2> m{};
        first = std::max(first, 0);
        last = std::min(last, kCols);
        for (int w = 0; w < 2; ++w) {
            const int lo = std::max(first, w * 64), hi = std::min(last, w * 64 + 64);
            if (lo >= hi) continue;
            const int n = hi - lo;
            const std::uint64_t ones = n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1);
            m[static_cast<std::size_t>(w)] = ones << (lo - w * 64);
        }
        return m;
    }
    bool hits(const Rect& r) const {
        const auto m = span(r.col - 1, r.col - 1 + r.width);
        for (int y = std::max(r.row, 1); y < r.row + r.height && y <= kRows; ++y) {
            const auto& row = rows[static_cast<std::size_t>(y - 1)];
            if ((row[0] & m[0]) | (row[1] & m[1])) return true;
        }
        return false;
    }
    void mark(const Rect& r) {
        const auto m = span(r.col - 1, r.col - 1 + r.width);
        for (int y = std::max(r.row, 1); y < r.row + r.height && y <= kRows; ++y) {
            auto& row = rows[static_cast<std::size_t>(y - 1)];
            row[0] |= m[0];
            row[1] |= m[1];
        }
    }
};

bool Form::field_changed(const Field& f, const CellBits& changed) {
    switch (f.kind) {
        case FieldKind::Entry:
            // The drawn value is the variable's; the screen value is reset from it.
            return f.typed || f.var.bytes() != f.drawn_bytes || f.screen != f.drawn_screen ||
                   (!f.opts.invisible && changed.hits({f.row, f.col, 1, f.width}));
        case FieldKind::Menu:
            for (const MenuItem& item : f.items)
                if (changed.hits({item.row, item.col, 1, static_cast<int>(item.text.size())})) return true;
            return false;
        case FieldKind::Pause:
            return !f.prompt.empty() && changed.hits({f.row, f.col, 1, static_cast<int>(f.prompt.size())});
        default:
            return false;  // draws nothing
    }
}

void Form::mark_field(const Field& f, CellBits& changed) {
    switch (f.kind) {
        case FieldKind::Entry:
            if (!f.opts.invisible) changed.mark({f.row, f.col, 1, f.width});
            break;
        case FieldKind::Menu:
            for (const MenuItem& item : f.items) changed.mark({item.row, item.col, 1, static_cast<int>(item.text.size())});
            break;
        case FieldKind::Pause:
            if (!f.prompt.empty()) changed.mark({f.row, f.col, 1, static_cast<int>(f.prompt.size())});
            break;
        default:
            break;
    }
}

void Form::draw() {
    // The cells that no longer hold what the last draw left there. Every other cell still
    // holds the value its last writer gave it, so an element none of whose cells changed,
    // or were drawn over by an element before it in this draw, would write the same again.
    CellBits changed;
    const auto& now = rt_.screen.cells();
    for (int y = 0; y < kRows; ++y) {
        const auto at = static_cast<std::size_t>(y * kCols);
        auto& row = changed.rows[static_cast<std::size_t>(y)];
        if (!drawn_valid_) {
            row = CellBits::span(0, kCols);
            continue;
        }
        if (std::memcmp(&now[at], &drawn_[at], kCols * sizeof(Cell)) == 0) continue;
        for (int x = 0; x < kCols; ++x)
            if (now[at + static_cast<std::size_t>(x)] != drawn_[at + static_cast<std::size_t>(x)])
                row[static_cast<std::size_t>(x / 64)] |= std::uint64_t{1} << (x % 64);
    }
    for (Element& e : elements_) {
        const Rect r = extent(e);
        if (drawn_valid_ && !changed.hits(r) && (e.type != Element::Show || e.var.bytes() == e.drawn)) continue;
        draw_element(e);
        if (e.type == Element::Show) e.drawn = e.var.bytes();
        changed.mark(r);
    }
    for (Field& f : fields_) {
        if (drawn_valid_ && !field_changed(f, changed)) continue;
        draw_field(static_cast<int>(&f - fields_.data()) + 1);
        if (f.kind == FieldKind::Entry) {
            f.drawn_bytes = f.var.bytes();
            f.drawn_screen = f.screen;
        }
        mark_field(f, changed);
    }
    drawn_ = rt_.screen.cells();
    drawn_valid_ = open_;
}

void Form::draw_elements() {
    for (const Element& e : elements_) draw_element(e);
}

void Form::draw_field(int n) {
    if (n < 1 || n > field_count()) return;
    Field& f = at(n);
    if (f.kind == FieldKind::Entry) {
        reset_screen_value(f);
        draw_entry(f, false, f.screen);
    } else if (f.kind == FieldKind::Menu) {
        for (const MenuItem& item : f.items) rt_.screen.put_text(item.row, item.col, item.text);
    } else if (f.kind == FieldKind::Pause && !f.prompt.empty()) {
        rt_.screen.put_text(f.row, f.col, f.prompt, f.opts.attr);
    }
}

}  // namespace rs
