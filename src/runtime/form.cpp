// A form's declaration (window, elements, fields in input order) and the access to its
// fields; drawing is in form_draw.cpp, input in form_input.cpp and form_entry.cpp.
#include "runtime/form.h"

#include <algorithm>

namespace rs {

// Turns each declaring call into one Element or Field appended to its vector; no call here draws,
// except that close() puts back the cells the form covered. Elements are kept in drawing order and
// fields in input order, so the order of the calls is the layout and the tab sequence. Field
// numbers are 1-based positions in fields_, handed back by the declaring calls and resolved by
// at(). select() and complete_all() only record where input goes next, while take() moves typed
// text from a field into its variable.
Form::Form(Runtime& rt, Rect window, std::uint8_t attr, std::string_view help_topic)
    : rt_(rt), window_(window), attr_(attr), help_topic_(help_topic) {}

// close() returns at once when the form is not open, so an earlier explicit close does not restore
// the window twice. It reaches the screen through rt_, so the Runtime must outlive the form.
Form::~Form() { close(); }

// ---- Declaration ---------------------------------------------------------------

Form& Form::area(const Rect& r, std::uint8_t attr) {
    // Invalidates the kept copy of the screen, so the next draw() redraws everything, including an
    // element added while the form is open.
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
    // The width must be read before the text is moved away below; one byte is one cell.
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
    // The two end characters add to the middle: a count of 5 covers 7 columns.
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

// Visits all display fields first, then the entries, however their declarations were interleaved;
// those without a variable are skipped.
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
    // This is a position among the elements, not a field number: after two texts, the first show()
    // gives 3.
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
    // An edit_attr still negative after this means attr was negative too, and the cells keep their
    // colours.
    if (f.opts.edit_attr < 0) f.opts.edit_attr = f.opts.attr;
    // Needs kind, picture and variable already set, since it formats the variable's present value
    // into the edit text.
    reset_screen_value(f);
    fields_.push_back(std::move(f));
    return field_count();
}

int Form::menu(VarRef var, std::vector<MenuItem> items, std::uint8_t bar_attr, int bar_width) {
    declared();
    Field f;
    f.kind = FieldKind::Menu;
    // The field's own position is that of its first item; an empty menu stays at 0, 0.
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

// ---- Field access ---------------------------------------------------------------

Form::Field& Form::at(int n) { return fields_.at(static_cast<std::size_t>(n - 1)); }
// Number 0 wraps to a huge index, so it throws std::out_of_range just as a number past the end
// does.
const Form::Field& Form::at(int n) const { return fields_.at(static_cast<std::size_t>(n - 1)); }

FieldKind Form::field_kind(int n) const { return at(n).kind; }
int Form::field_row(int n) const { return at(n).row; }
int Form::field_col(int n) const { return at(n).col; }
int Form::field_height(int n) const { return at(n).height; }
int Form::list_row(int n) const { return at(n).bar_row; }
// Bounded by the height, not by bar_count: with height 5, row 9 becomes 5.
void Form::set_list_row(int n, int row) { at(n).bar_row = std::clamp(row, 1, std::max(1, at(n).height)); }
void Form::set_list_count(int n, int count) { at(n).bar_count = count; }

void Form::select(int n) {
    n = std::clamp(n, 1, std::max(1, field_count()));
    // Going back to a field already passed ends completion mode: the user is asked again.
    if (completing_ && n <= current_) completing_ = false;
    // The clamp keeps this at 1 or more, as 0 stands for no selection.
    selected_ = n;
}

void Form::complete_all() {
    completing_ = true;
    completion_from_ = std::max(1, current_);
    // Set directly, because select() with the current field would switch completion mode off
    // again.
    selected_ = completion_from_;
}

void Form::take(int n) {
    if (n < 1 || n > field_count()) return;
    Field& f = at(n);
    if (!f.typed) return;
    if (f.kind == FieldKind::Menu || f.var.is_text()) {
        // For a menu, screen holds the highlighted item's text.
        f.var.set_text(f.screen);
    } else if (auto v = f.pic.parse(f.screen); v && f.var.holds(*v)) {
        f.var.set_number(*v);
    }
    // Cleared even when the figure did not parse or fit; the variable then keeps its old value.
    f.typed = false;
}

void Form::take_all() {
    for (int n = 1; n <= field_count(); ++n) take(n);
}

}  // namespace rs
