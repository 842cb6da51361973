// The calculator form: the one screen every utility calculator (and the message panel)
// is made of, declared as data and run by one loop.
//
// Look: a window in white on green whose box (yellow on green, single lines) fills all
// but its last row and column, a separator under the title, and a shadow along the
// right side and the bottom. The cell right of the box's top corner and the first two
// cells of the bottom row are never drawn (the screen beneath shows there).
// Inputs are light grey on black (white on black while edited), results light cyan on
// black, the prompt yellow on red.
//
// Input order: a placeholder just right of the result (Esc there closes the calculator),
// the calculator's own fields top to bottom, a placeholder after the last of them
// (reached, it sets ACTION to 0 and closes the calculator).
//
// The loop, on each pass: the calculator's pass step (results copied into their
// fields), everything drawn from the variables, then one completed field:
// - the reject key closes the calculator at once; the accept key takes every value as
//   shown and passes the remaining fields without waiting (so the result is computed
//   and the calculator closes);
// - a field's step runs when that field completes (the calculation step);
// - at the prompt only Enter (or no key, in completion) goes on; any other key beeps
//   and the prompt stays; Esc there goes back to the last input.
// Window rows and columns below are 1-based and relative to the window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/context.h"
#include "runtime/form.h"
#include "runtime/var_ref.h"

namespace rs {

constexpr std::uint8_t kCalcWindowAttr = 0x2F;  // white on green
constexpr std::uint8_t kCalcBoxAttr = 0x2E;     // yellow on green
constexpr std::uint8_t kCalcShadowAttr = 0x70;
constexpr std::uint8_t kCalcInputAttr = 0x07;
constexpr std::uint8_t kCalcEditAttr = 0x0F;
constexpr std::uint8_t kCalcResultAttr = 0x0B;
constexpr std::uint8_t kCalcPromptAttr = 0x4E;

inline const char* const kCalcPrompt = "Press ESC to repeat or ENTER to return";

// How the shadow is drawn (W the window's width, R its height).
enum class CalcShadow {
    // Full blocks in column W from row 2 to R-1 and on row R from column 3.
    Blocks,
    // Full blocks in column W from row 2 to R, then row R from column 3 black.
    BlackRow,
    // Rows R-1 and R from column 3 black beneath the box, full blocks in column W from
    // row 2 to R-2: the box's bottom line covers row R-1, row R is a black strip.
    BlackStrip,
};

struct CalcWindow {
    Rect screen;  // the window's place and size on the screen
    bool separator = true;             // the line under the title, on row 4
    CalcShadow shadow = CalcShadow::Blocks;
    bool corner_painted = false;       // the cell right of the box's top corner in the window colour
};

struct CalcText {
    int row = 0, col = 0;
    std::string text;
    int attr = -1;  // -1: the window colour
};

// A display field: a result (light cyan on black) or a text line in the window colour.
struct CalcShow {
    int row = 0, col = 0;
    Picture picture;
    VarRef var;
    int attr = kCalcResultAttr;
};

class CalcRun;
using CalcStep = std::function<void(CalcRun&)>;

enum class CalcFieldKind {
    Entry,    // a typed figure
    Menu,     // a highlight bar over items
    Stop,     // an invisible one-character entry in the window colour; waits like an entry
    Trigger,  // an invisible one-character field passed without waiting
    Prompt,   // the prompt
};

// One of the calculator's own fields, with its label and unit.
struct CalcField {
    CalcFieldKind kind = CalcFieldKind::Entry;
    int row = 0, col = 0;
    std::string mask;  // Entry: the picture's mask
    VarRef var;
    std::string label;
    int label_col = 0;
    std::string unit;
    int unit_col = 0;
    std::vector<MenuItem> items;  // Menu: window positions
    std::string prompt;           // Prompt: its text
    CalcStep step;                // run when the field completes
};

struct CalcScreen {
    std::string help;  // help topic
    CalcWindow window;
    std::string title;
    int title_col = 0;  // on row 3
    std::vector<CalcText> texts;   // labels of results, units, notes
    std::vector<CalcShow> shows;   // results and text lines
    int first_row = 0, first_col = 0;  // the placeholder before the fields
    std::vector<CalcField> fields;     // fields 2, 3, ...
    int last_row = 0, last_col = 0;    // the placeholder after them
    // Run once before the window opens (values the calculator clears).
    std::function<void()> on_open;
    // Run at the top of every pass (results copied into their fields).
    std::function<void()> each_pass;
    // Keys alerted besides the accept and reject keys, and what they do; tested first
    // after input, where they ended the wait of an entry.
    std::vector<int> keys;
    std::function<void(CalcRun&, int key)> on_key;
    // Run when a field is about to wait for a key, with its number.
    std::function<void(CalcRun&, int field)> on_wait;
};

// What a step may do to the running form.
class CalcRun {
public:
    CalcRun(Context& context, Form& form) : ctx(context), form_(form) {}
    Context& ctx;
    int field() const { return form_.field(); }  // the field that completed
    int last_key() const { return form_.last_key(); }
    void select(int n) { form_.select(n); }  // input continues at field n
    void select_current() { form_.select_current(); }
    void take_current() { form_.take(form_.field()); }
    void display() { form_.draw(); }  // every field from its variable

private:
    Form& form_;
};

// Shorthands for the declarations.
inline CalcField calc_entry(int row, std::string label, int label_col, int col, std::string mask, VarRef var,
                            std::string unit = "", int unit_col = 0, CalcStep step = {}) {
    CalcField f;
    f.kind = CalcFieldKind::Entry;
    f.row = row;
    f.col = col;
    f.mask = std::move(mask);
    f.var = var;
    f.label = std::move(label);
    f.label_col = label_col;
    f.unit = std::move(unit);
    f.unit_col = unit_col;
    f.step = std::move(step);
    return f;
}

inline CalcField calc_prompt(int row, int col, std::string text = kCalcPrompt) {
    CalcField f;
    f.kind = CalcFieldKind::Prompt;
    f.row = row;
    f.col = col;
    f.prompt = std::move(text);
    return f;
}

inline CalcShow calc_result(int row, int col, const char* mask, VarRef var) {
    return {row, col, Picture::number(mask), var, kCalcResultAttr};
}

// Declares a calculator on a form (window, frame, shadow, texts, fields in input order).
void declare_calculator(Form& form, const CalcScreen& screen);
// Runs a calculator until the user leaves it; the screen beneath is restored.
void run_calculator(Context& ctx, const CalcScreen& screen);

// True when the message panel (or a calculator) was left the normal way: Enter, or no
// key or the accept key after the accept key passed its prompt.
inline bool accepted_key(int k) { return k == key::Enter || k == key::Accept || k == key::None; }

}  // namespace rs
