/*
 * Turns the data of a calculator screen into a form and runs it until the user leaves.
 * declare_calculator shifts window positions to screen positions, lays down the frame and fixed
 * texts, then adds the input fields between two placeholders. run_calculator redraws on each pass,
 * waits for a field to complete, and decides from its number and the last key whether to leave,
 * repeat or run its step. The declaration order ties the two together, as it sets the field
 * numbers.
 */
#include "calculators/calc_form.h"

#include <string>

#include "runtime/keys.h"

namespace rs {

namespace {

// A width below 0 counts as 0: cast directly, -1 would become a huge size and the string
// constructor would throw.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// Declared from the bottom layer up: window colour, then box and separator, then the shadow.
void declare_frame(Form& f, const CalcWindow& w) {
    const int top = w.screen.row, left = w.screen.col;
    const int R = w.screen.height, W = w.screen.width;
    auto at_row = [&](int r) { return top + r - 1; };
    auto at_col = [&](int c) { return left + c - 1; };

    // The window colour: every cell but the one right of the box's top corner and the
    // first two of the bottom row (those show the screen beneath).
    f.text(at_row(1), left, blanks(w.corner_painted ? W : W - 1), kCalcWindowAttr);
    for (int r = 2; r < R; ++r) f.text(at_row(r), left, blanks(W), kCalcWindowAttr);
    if (w.shadow != CalcShadow::Blocks) f.text(at_row(R), at_col(3), blanks(W - 2), kCalcWindowAttr);
    if (w.shadow == CalcShadow::BlackStrip) f.area({at_row(R - 1), at_col(3), 2, W - 2}, 0x00);

    f.box({top, left, R - 1, W - 1}, false, kCalcBoxAttr);
    // Two tees and W - 3 dashes make W - 1 cells, the box's own width: for W = 40, 1 + 37 + 1 =
    // 39.
    if (w.separator) f.line(at_row(4), left, 0xC3, 0xC4, W - 3, 0xB4, 1, kCalcBoxAttr);

    // The column starts on row 2, so its count sets the last row: with R = 10, Blocks draws 8
    // cells to row 9, BlackRow 9 to row 10, BlackStrip 7 to row 8.
    switch (w.shadow) {
        case CalcShadow::Blocks:
            f.line(at_row(2), at_col(W), 0xDB, 0, 0, 0, R - 2, kCalcShadowAttr);
            f.text(at_row(R), at_col(3), std::string(static_cast<std::size_t>(W - 2), '\xDB'), kCalcShadowAttr);
            break;
        case CalcShadow::BlackRow:
            f.line(at_row(2), at_col(W), 0xDB, 0, 0, 0, R - 1, kCalcShadowAttr);
            f.area({at_row(R), at_col(3), 1, W - 2}, 0x00);
            break;
        case CalcShadow::BlackStrip:
            f.line(at_row(2), at_col(W), 0xDB, 0, 0, 0, R - 3, kCalcShadowAttr);
            break;
    }
}

}  // namespace

void declare_calculator(Form& form, const CalcScreen& s) {
    const int top = s.window.screen.row, left = s.window.screen.col;
    auto at_row = [&](int r) { return top + r - 1; };
    auto at_col = [&](int c) { return left + c - 1; };

    form.transparent();
    declare_frame(form, s.window);
    if (!s.title.empty()) form.text(at_row(3), at_col(s.title_col), s.title);
    for (const CalcField& f : s.fields) {
        if (!f.label.empty()) form.text(at_row(f.row), at_col(f.label_col), f.label);
        if (!f.unit.empty()) form.text(at_row(f.row), at_col(f.unit_col), f.unit);
    }
    for (const CalcText& t : s.texts) form.text(at_row(t.row), at_col(t.col), t.text, t.attr);
    for (const CalcShow& d : s.shows) form.show(at_row(d.row), at_col(d.col), d.picture, d.var, d.attr);

    // Numbering starts here: this is field 1, s.fields[i] is field i + 2, and the closing
    // placeholder is the last. With three fields that makes 2 to 4, then 5. run_calculator depends
    // on it.
    form.placeholder(at_row(s.first_row), at_col(s.first_col));
    for (const CalcField& f : s.fields) {
        const int row = at_row(f.row), col = at_col(f.col);
        switch (f.kind) {
            case CalcFieldKind::Entry: {
                EntryOptions o;
                o.attr = kCalcInputAttr;
                o.edit_attr = kCalcEditAttr;
                form.entry(row, col, Picture::number(f.mask), f.var, o);
                break;
            }
            case CalcFieldKind::Menu: {
                // Shifted in a copy, since s is const and keeps window positions.
                std::vector<MenuItem> items = f.items;
                for (MenuItem& m : items) {
                    m.row = at_row(m.row);
                    m.col = at_col(m.col);
                }
                form.menu(f.var, std::move(items), 0x1A);
                break;
            }
            case CalcFieldKind::Stop: {
                EntryOptions o;
                o.attr = o.edit_attr = kCalcWindowAttr;
                o.invisible = true;
                form.entry(row, col, Picture::number("9"), f.var, o);
                break;
            }
            case CalcFieldKind::Trigger:
                form.trigger(row, col, f.var);
                break;
            case CalcFieldKind::Prompt:
                form.pause(row, col, f.prompt, kCalcPromptAttr);
                break;
        }
    }
    form.placeholder(at_row(s.last_row), at_col(s.last_col));
}

void run_calculator(Context& ctx, const CalcScreen& s) {
    if (s.on_open) s.on_open();
    Form form(ctx.rt, s.window.screen, kCalcWindowAttr, s.help);
    declare_calculator(form, s);
    form.open();
    ctx.rt.screen.cursor_off();
    CalcRun run(ctx, form);
    const int last = form.field_count();
    if (s.on_wait) form.on_wait([&](int n) { s.on_wait(run, n); });

    for (;;) {
        // Must come before the draw, or results a step has just computed would show a pass late.
        if (s.each_pass) s.each_pass();
        form.draw();
        form.reset_alerts();
        form.alert(key::Accept);
        form.alert(key::Reject);
        for (int k : s.keys) form.alert(k);
        const int n = form.accept();
        const int k = form.last_key();
        // The alerted keys count where they ended a wait, not where a placeholder
        // passes on the key a sub-screen was left with.
        const FieldKind kind = form.field_kind(n);
        const bool waited = kind != FieldKind::Placeholder && kind != FieldKind::Trigger;
        bool own_key = false;
        for (int extra : s.keys) own_key = own_key || extra == k;
        // Ends the pass, so the completed field's own step is not run for such a key.
        if (own_key && waited && s.on_key) {
            s.on_key(run, k);
            continue;
        }
        if (k == key::Reject) return;
        if (k == key::Accept && waited) {
            // Values are taken first, so that the steps run on later passes calculate with what
            // was typed.
            form.take_all();
            form.complete_all();
            continue;
        }
        if (n == 1) {
            if (k == key::Esc) return;
            continue;
        }
        // Of the exits in this loop, only this one sets ACTION; the reject key and Esc at field 1
        // leave it as it was.
        if (n == last) {
            ctx.ACTION = 0;
            return;
        }
        // Both placeholders are dealt with above, so n - 2 is a valid index; for n = 1 it would be
        // -1.
        const CalcField& f = s.fields[static_cast<std::size_t>(n - 2)];
        if (f.kind == CalcFieldKind::Prompt) {
            if (!accepted_key(k)) {
                ctx.rt.bell();
                // Selecting the prompt again keeps input from moving on to the closing
                // placeholder, which would end the calculator.
                form.select(n);
            }
            continue;
        }
        if (f.step) f.step(run);
    }
}

}  // namespace rs
