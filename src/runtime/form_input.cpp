// A form's input loop: which field waits next, the keys read, and the menus, pauses and
// lists; an entry field's editing is in form_entry.cpp.
#include "runtime/form.h"

#include <algorithm>
#include <cctype>

#include "runtime/form_text.h"

namespace rs {

using form_text::trim;
using form_text::no_wait;

// Picks the field that takes input next: a selected field first, then field 1 on a fresh form,
// otherwise one step back or forward. The clamp keeps the step inside the form, so going forward
// from the last of 5 fields gives 5 again and going back from 1 gives 1. The form must have a
// field, since clamp needs an upper bound of at least 1; accept() returns before calling this when
// there is none.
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
    // A selection counts once; left set, it would hold input on the same field at the next call.
    selected_ = 0;
    return std::clamp(n, 1, field_count());
}

// F1 is used up here by the help window, and the wait starts again, so the field loops see F1 only
// when it is alerted.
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

// Returns 0 on Reject and otherwise the field that ended the wait. Accept is not handed back: the
// values are taken, the fields completed, and accept() runs again, where a passed entry or menu
// replaces the last key with Enter.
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

// Returns the number of the field completed, or 0 for a form without fields. Esc stays inside the
// loop, which goes round again with the field before.
int Form::accept() {
    if (!open_) open();
    if (fields_.empty()) return 0;
    for (;;) {
        int n = target_field();
        current_ = n;
        // Typing goes on only if input returns to the very field an alerted key left. The mark is
        // cleared at once, so moving to another field gives up the unfinished text.
        const bool resume = n == resume_field_;
        resume_field_ = 0;
        Field& f = at(n);
        if (no_wait(f.kind)) {
            // Going back carries on through fields that do not wait: with a placeholder at 2, Esc
            // in field 3 lands on 2, and the next call goes on to 1 instead of returning to 3.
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
                // The item matching the variable is chosen, the last one if several match. Without
                // a match the first item is chosen and written to the variable.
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
            // The last field ends the completing pass; after it, fields wait for keys again.
            if (n == field_count()) completing_ = false;
            return n;
        }
        // The hook runs only for a field about to wait, not for those passed above.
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

// False means Esc, which sends accept() back a field; true means an item was chosen or an alerted
// key pressed. A menu without items completes without reading a key.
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
    // on() and off() work as a pair around each move: off() restores from the cells saved by the
    // latest on(), so it must run before item changes.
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
    // The bar is lifted from the lit item, which may differ from item i when a typed letter chose
    // it. choice_ counts from 1.
    auto choose = [&](int i) {
        off(item);
        f.var.set_text(f.items[static_cast<std::size_t>(i)].text);
        choice_ = i + 1;
        return true;
    };
    on(item);
    for (;;) {
        int k = read_key();
        // Tested before the switch, so an alerted Enter or Esc leaves the variable alone instead
        // of choosing or going back.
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
                // Adding count keeps the remainder from going negative: with 5 items, Up from item
                // 0 gives (0 + 5 - 1) % 5 = 4.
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
                    // The first item starting with the character wins and is chosen at once,
                    // without Enter.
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
    // Esc goes back a field unless it is alerted; every other key completes the pause.
    return k != key::Esc || alerted_.count(k);
}

// Moves the bar within the visible rows only. At the top or bottom edge, and for paging, editing
// and typed keys, it completes the field and leaves the key to the caller.
bool Form::run_list(int n) {
    Field& f = at(n);
    // A negative bar_count means every row of the field: with height 10, -1 gives 10 rows and 3
    // gives 3.
    const int rows = f.bar_count >= 0 ? std::min(f.bar_count, f.height) : f.height;
    // An empty list still keeps the bar at row 1, and on() then paints nothing.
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
