#include "runtime/form.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace rs {

namespace {
std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

bool no_wait(FieldKind k) { return k == FieldKind::Placeholder || k == FieldKind::Trigger; }

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
}  // namespace

Form::Form(Runtime& rt, Rect window, std::uint8_t attr, std::string_view help_topic)
    : rt_(rt), window_(window), attr_(attr), help_topic_(help_topic) {}

Form::~Form() { close(); }

// ---- Declaration ---------------------------------------------------------------

Form& Form::area(const Rect& r, std::uint8_t attr) {
    declared();
    Element e;
    e.type = Element::Area;
    e.rect = r;
    e.attr = attr;
    elements_.push_back(std::move(e));
    return *this;
}

Form& Form::text(int row, int col, std::string text, int attr) {
    declared();
    Element e;
    e.type = Element::Text;
    e.rect = Rect{row, col, 1, static_cast<int>(text.size())};
    e.text = std::move(text);
    e.attr = attr;
    elements_.push_back(std::move(e));
    return *this;
}

Form& Form::line(int row, int col, std::uint8_t left, std::uint8_t middle, int count,
                 std::uint8_t right, int repeat, int attr) {
    declared();
    Element e;
    e.type = Element::Line;
    e.rect = Rect{row, col, repeat, count + 2};
    e.left = left;
    e.middle = middle;
    e.right = right;
    e.count = count;
    e.repeat = repeat;
    e.attr = attr;
    elements_.push_back(std::move(e));
    return *this;
}

Form& Form::box(const Rect& r, bool double_line, int attr) {
    declared();
    Element e;
    e.type = Element::Box;
    e.rect = r;
    e.double_line = double_line;
    e.attr = attr;
    elements_.push_back(std::move(e));
    return *this;
}

void Form::each_field(const std::function<void(const Picture&, const VarRef&)>& fn) const {
    for (const Element& e : elements_)
        if (e.type == Element::Show && !e.var.empty()) fn(e.pic, e.var);
    for (const Field& f : fields_)
        if (f.kind == FieldKind::Entry && !f.var.empty()) fn(f.pic, f.var);
}

int Form::show(int row, int col, Picture pic, VarRef var, int attr) {
    declared();
    Element e;
    e.type = Element::Show;
    e.rect = Rect{row, col, 1, pic.width()};
    e.pic = std::move(pic);
    e.var = var;
    e.attr = attr;
    elements_.push_back(std::move(e));
    return static_cast<int>(elements_.size());
}

int Form::placeholder(int row, int col, VarRef var) {
    declared();
    Field f;
    f.kind = FieldKind::Placeholder;
    f.row = row;
    f.col = col;
    f.var = var;
    fields_.push_back(std::move(f));
    return field_count();
}

int Form::trigger(int row, int col, VarRef var) {
    declared();
    Field f;
    f.kind = FieldKind::Trigger;
    f.row = row;
    f.col = col;
    f.var = var;
    f.width = 1;
    fields_.push_back(std::move(f));
    return field_count();
}

int Form::entry(int row, int col, Picture pic, VarRef var, EntryOptions opts) {
    declared();
    Field f;
    f.kind = FieldKind::Entry;
    f.row = row;
    f.col = col;
    f.width = pic.width();
    f.pic = std::move(pic);
    f.var = var;
    f.opts = opts;
    if (f.opts.edit_attr < 0) f.opts.edit_attr = f.opts.attr;
    reset_screen_value(f);
    fields_.push_back(std::move(f));
    return field_count();
}

int Form::menu(VarRef var, std::vector<MenuItem> items, std::uint8_t bar_attr, int bar_width) {
    declared();
    Field f;
    f.kind = FieldKind::Menu;
    if (!items.empty()) {
        f.row = items.front().row;
        f.col = items.front().col;
    }
    f.var = var;
    f.items = std::move(items);
    f.bar_attr = bar_attr;
    f.bar_width = bar_width;
    fields_.push_back(std::move(f));
    return field_count();
}

int Form::pause(int row, int col, std::string prompt, int attr) {
    declared();
    Field f;
    f.kind = FieldKind::Pause;
    f.row = row;
    f.col = col;
    f.prompt = std::move(prompt);
    f.opts.attr = attr;
    fields_.push_back(std::move(f));
    return field_count();
}

int Form::list(int row, int col, int height, int width, std::uint8_t bar_attr) {
    declared();
    Field f;
    f.kind = FieldKind::List;
    f.row = row;
    f.col = col;
    f.height = height;
    f.width = width;
    f.bar_attr = bar_attr;
    fields_.push_back(std::move(f));
    return field_count();
}

// ---- Opening and drawing ------------------------------------------------------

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
    if (f.opts.invisible) return;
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

// ---- Field access ---------------------------------------------------------------

Form::Field& Form::at(int n) { return fields_.at(static_cast<std::size_t>(n - 1)); }
const Form::Field& Form::at(int n) const { return fields_.at(static_cast<std::size_t>(n - 1)); }

FieldKind Form::field_kind(int n) const { return at(n).kind; }
int Form::field_row(int n) const { return at(n).row; }
int Form::field_col(int n) const { return at(n).col; }
int Form::field_height(int n) const { return at(n).height; }
int Form::list_row(int n) const { return at(n).bar_row; }
void Form::set_list_row(int n, int row) { at(n).bar_row = std::clamp(row, 1, std::max(1, at(n).height)); }
void Form::set_list_count(int n, int count) { at(n).bar_count = count; }

void Form::select(int n) {
    n = std::clamp(n, 1, std::max(1, field_count()));
    // Going back to a field already passed ends completion mode: the user is asked again.
    if (completing_ && n <= current_) completing_ = false;
    selected_ = n;
}

void Form::complete_all() {
    completing_ = true;
    completion_from_ = std::max(1, current_);
    selected_ = completion_from_;
}

void Form::take(int n) {
    if (n < 1 || n > field_count()) return;
    Field& f = at(n);
    if (!f.typed) return;
    if (f.kind == FieldKind::Menu || f.var.is_text()) {
        f.var.set_text(f.screen);
    } else if (auto v = f.pic.parse(f.screen); v && f.var.holds(*v)) {
        f.var.set_number(*v);
    }
    f.typed = false;
}

void Form::take_all() {
    for (int n = 1; n <= field_count(); ++n) take(n);
}

// ---- Input -------------------------------------------------------------------------

int Form::target_field() {
    int n;
    if (selected_)
        n = selected_;
    else if (current_ == 0)
        n = 1;
    else if (went_back_)
        n = current_ - 1;
    else
        n = current_ + 1;
    selected_ = 0;
    return std::clamp(n, 1, field_count());
}

int Form::read_key() {
    for (;;) {
        int k = rt_.wait_key();
        if (k == key::F1 && !alerted_.count(k)) {
            rt_.show_help(help_topic_, help_lead_ ? help_lead_() : std::vector<std::string>{});
            continue;
        }
        return k;
    }
}

int Form::accept_screen(std::initializer_list<int> more) {
    reset_alerts();
    alert(key::Reject);
    alert(key::Accept);
    for (int k : more) alert(k);
    for (;;) {
        const int n = accept();
        if (last_key() == key::Reject) return 0;
        if (last_key() != key::Accept) return n;
        take_all();
        complete_all();
    }
}

int Form::accept() {
    if (!open_) open();
    if (fields_.empty()) return 0;
    for (;;) {
        int n = target_field();
        current_ = n;
        const bool resume = n == resume_field_;
        resume_field_ = 0;
        Field& f = at(n);
        if (no_wait(f.kind)) {
            went_back_ = rt_.last_key() == key::Esc;
            if (completing_ && n == field_count()) completing_ = false;
            return n;
        }
        if (completing_) {
            // Passed without waiting: an entry or menu completes with its value.
            if (f.kind == FieldKind::Entry) {
                take(n);
                rt_.set_last_key(key::Enter);
            } else if (f.kind == FieldKind::Menu) {
                std::string cur = trim(f.var.text());
                choice_ = 1;
                for (std::size_t i = 0; i < f.items.size(); ++i)
                    if (trim(f.items[i].text) == cur) choice_ = static_cast<int>(i) + 1;
                if (!f.items.empty()) f.var.set_text(f.items[static_cast<std::size_t>(choice_ - 1)].text);
                rt_.set_last_key(key::Enter);
            } else {
                rt_.set_last_key(key::None);
            }
            went_back_ = false;
            if (n == field_count()) completing_ = false;
            return n;
        }
        if (on_wait_) on_wait_(n);
        bool completed = false;
        switch (f.kind) {
            case FieldKind::Entry:
                completed = run_entry(n, resume);
                break;
            case FieldKind::Menu:
                completed = run_menu(n);
                break;
            case FieldKind::Pause:
                completed = run_pause(n);
                break;
            case FieldKind::List:
                completed = run_list(n);
                break;
            default:
                break;
        }
        if (completed) {
            went_back_ = false;
            return n;
        }
        // Esc: input moves to the previous field without completing this one.
        went_back_ = true;
    }
}

bool Form::run_entry(int n, bool resume) {
    Field& f = at(n);
    std::string text = f.screen;
    bool fresh = true;
    int cur = 0;
    // The value is still what was typed (the screen may have taken it, and nothing
    // changed it since).
    auto still_typed = [&] {
        if (f.var.is_text()) return rtrim(f.resume_text) == rtrim(f.screen);
        const auto typed = f.pic.parse(f.resume_text);
        const auto now = f.pic.parse(f.screen);
        return f.resume_text == f.screen || (typed && now && *typed == *now);
    };
    if (resume && still_typed()) {
        // Back after an alerted key: the typing goes on where it was.
        text = f.resume_text;
        cur = std::min(f.resume_cur, static_cast<int>(text.size()));
        fresh = f.resume_fresh;
    }
    auto redraw = [&] {
        draw_entry(f, true, text);
        if (f.opts.invisible)
            rt_.screen.cursor_off();
        else
            rt_.screen.cursor_on(f.row, f.col + std::min(cur, std::max(0, f.width - 1)));
    };
    auto finish = [&](bool keep) {
        if (keep && text != f.screen) {
            f.screen = text;
            f.typed = true;
        }
        rt_.screen.cursor_off();
    };
    // Typed text an entry takes: it fits the picture, and its value the variable.
    auto fits = [&f](const std::string& t) {
        auto v = f.pic.parse(t);
        return v && f.var.holds(*v);
    };
    redraw();
    for (;;) {
        int k = read_key();
        // The accept key takes every value as shown: a figure the variable cannot hold
        // is refused here as Enter refuses it, not dropped by the take.
        if (k == key::Accept && alerted_.count(k) && text != f.screen && !f.var.is_text() && !fits(text)) {
            rt_.bell();
            continue;
        }
        if (alerted_.count(k)) {
            // The typed text stays on screen (not yet in the variable: see take()).
            f.resume_text = text;
            f.resume_cur = cur;
            f.resume_fresh = fresh;
            resume_field_ = n;
            finish(true);
            if (f.typed && !f.opts.invisible) {
                std::string shown = f.screen.substr(0, static_cast<std::size_t>(f.width));
                shown.resize(static_cast<std::size_t>(f.width), ' ');
                rt_.screen.put_text(f.row, f.col, shown, f.opts.attr);
            } else {
                draw_entry(f, false, f.screen);
            }
            return true;
        }
        if (k == key::Esc) {
            finish(false);
            draw_entry(f, false, f.screen);
            return false;
        }
        if (k == key::Enter || k == key::Tab) {
            // Text left as it was shown needs no parsing: nothing is taken from it (a
            // value too large for its mask shows as asterisks and is kept).
            // A figure the variable cannot hold (a five-digit mask over a 16-bit
            // number) is refused the same way.
            if (text != f.screen && !f.var.is_text() && !fits(text)) {
                rt_.bell();
                continue;
            }
            finish(true);
            take(n);
            reset_screen_value(f);
            draw_entry(f, false, f.screen);
            return true;
        }
        if (key::is_char(k)) {
            auto ch = static_cast<unsigned char>(k);
            if (f.opts.upper && ch < 128) ch = static_cast<unsigned char>(std::toupper(ch));
            if (fresh) {
                text.clear();
                cur = 0;
            }
            if (f.pic.accepts(text, cur, ch) || (f.opts.one_key && f.pic.kind() == Picture::Kind::None)) {
                text.insert(text.begin() + cur, static_cast<char>(ch));
                ++cur;
                fresh = false;
                redraw();
                if (f.opts.one_key) {
                    finish(true);
                    take(n);
                    reset_screen_value(f);
                    draw_entry(f, false, f.screen);
                    return true;
                }
            } else {
                if (fresh) text = f.screen;
                rt_.bell();
                if (f.opts.one_key) {
                    finish(false);
                    draw_entry(f, false, f.screen);
                    return true;
                }
            }
            continue;
        }
        if (f.opts.one_key) {  // any other key ends a one-key entry
            finish(false);
            draw_entry(f, false, f.screen);
            return true;
        }
        const int len = static_cast<int>(text.size());
        switch (k) {
            case key::Backspace:
                if (fresh) cur = len;
                if (cur > 0) text.erase(static_cast<std::size_t>(--cur), 1);
                break;
            case key::Del:
                if (fresh) cur = 0;
                if (cur < static_cast<int>(text.size())) text.erase(static_cast<std::size_t>(cur), 1);
                break;
            case key::Left:
                cur = std::max(0, cur - 1);
                break;
            case key::Right:
                cur = std::min(len, cur + 1);
                break;
            case key::Home:
                cur = 0;
                break;
            case key::End:
                cur = len;
                break;
            default:
                continue;
        }
        fresh = false;
        redraw();
    }
}

bool Form::run_menu(int n) {
    Field& f = at(n);
    if (f.items.empty()) return true;
    const int count = static_cast<int>(f.items.size());
    std::string cur_text = trim(f.var.text());
    int item = 0;
    for (int i = 0; i < count; ++i)
        if (trim(f.items[static_cast<std::size_t>(i)].text) == cur_text) item = i;
    // The bar's cells are saved so that moving it restores what was beneath.
    auto bar_rect = [&](int i) {
        const MenuItem& m = f.items[static_cast<std::size_t>(i)];
        return Rect{m.row, m.col, 1, f.bar_width > 0 ? f.bar_width : static_cast<int>(m.text.size())};
    };
    std::vector<std::uint8_t> under;
    auto on = [&](int i) {
        Rect r = bar_rect(i);
        under.clear();
        for (int x = r.col; x < r.col + r.width; ++x) under.push_back(rt_.screen.at(r.row, x).attr);
        rt_.screen.paint(r, static_cast<std::uint8_t>(f.bar_attr));
    };
    auto off = [&](int i) {
        Rect r = bar_rect(i);
        for (int x = r.col; x < r.col + r.width; ++x)
            rt_.screen.at(r.row, x).attr = under[static_cast<std::size_t>(x - r.col)];
    };
    f.typed = false;
    auto choose = [&](int i) {
        off(item);
        f.var.set_text(f.items[static_cast<std::size_t>(i)].text);
        choice_ = i + 1;
        return true;
    };
    on(item);
    for (;;) {
        int k = read_key();
        if (alerted_.count(k)) {
            // Not taken: the highlighted item stays the menu's screen value, which
            // take() (the accept key's "take all") puts into the variable.
            off(item);
            f.screen = f.items[static_cast<std::size_t>(item)].text;
            f.typed = trim(f.screen) != cur_text;
            return true;
        }
        switch (k) {
            case key::Esc:
                off(item);
                return false;
            case key::Enter:
                return choose(item);
            case key::Up:
            case key::Left:
                off(item);
                item = (item + count - 1) % count;
                on(item);
                break;
            case key::Down:
            case key::Right:
            case key::Tab:
                off(item);
                item = (item + 1) % count;
                on(item);
                break;
            case key::Home:
            case key::PgUp:
                off(item);
                item = 0;
                on(item);
                break;
            case key::End:
            case key::PgDn:
                off(item);
                item = count - 1;
                on(item);
                break;
            default:
                if (key::is_char(k)) {
                    // A typed character picks the item it starts (or whose number it is).
                    int c = std::toupper(k);
                    for (int i = 0; i < count; ++i) {
                        std::string t = trim(f.items[static_cast<std::size_t>(i)].text);
                        if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) == c) return choose(i);
                    }
                }
                break;
        }
    }
}

bool Form::run_pause(int n) {
    Field& f = at(n);
    if (!f.prompt.empty()) rt_.screen.put_text(f.row, f.col, f.prompt, f.opts.attr);
    int k = read_key();
    (void)k;
    return k != key::Esc || alerted_.count(k);
}

bool Form::run_list(int n) {
    Field& f = at(n);
    const int rows = f.bar_count >= 0 ? std::min(f.bar_count, f.height) : f.height;
    f.bar_row = std::clamp(f.bar_row, 1, std::max(1, rows));
    std::vector<std::uint8_t> under;
    auto on = [&] {
        under.clear();
        for (int x = f.col; x < f.col + f.width; ++x) under.push_back(rt_.screen.at(f.row + f.bar_row - 1, x).attr);
        if (rows > 0) rt_.screen.paint({f.row + f.bar_row - 1, f.col, 1, f.width}, static_cast<std::uint8_t>(f.bar_attr));
    };
    auto off = [&] {
        for (int x = f.col; x < f.col + f.width; ++x)
            rt_.screen.at(f.row + f.bar_row - 1, x).attr = under[static_cast<std::size_t>(x - f.col)];
    };
    on();
    for (;;) {
        int k = read_key();
        if (alerted_.count(k)) {
            off();
            return true;
        }
        switch (k) {
            case key::Esc:
                off();
                return false;
            case key::Up:
                if (f.bar_row > 1) {
                    off();
                    --f.bar_row;
                    on();
                    break;
                }
                off();
                return true;
            case key::Down:
                if (f.bar_row < rows) {
                    off();
                    ++f.bar_row;
                    on();
                    break;
                }
                off();
                return true;
            case key::PgUp:
            case key::PgDn:
            case key::CtrlPgUp:
            case key::CtrlPgDn:
            case key::Ins:
            case key::Del:
            case key::Enter:
            case key::Backspace:
                off();
                return true;
            default:
                if (key::is_char(k)) {  // for the list's type-to-find
                    off();
                    return true;
                }
                break;
        }
    }
}

}  // namespace rs
