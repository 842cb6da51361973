// A screen structure and its input engine. A Form is declared as data (window, colour
// areas, lines, texts, display fields, input fields in input order), opened over the
// screen (saving what it covers) and run by a loop around accept(), which runs input
// until one field completes and reports its number; last_key() tells which key did it.
//
// The input rules (shared with every screen):
// - Placeholders and trigger fields do not wait: reached in either direction they
//   complete at once with the last key unchanged (Esc when walking backwards).
// - Entries, menus, pauses and list bars wait. Enter completes; Esc moves input to the
//   previous field without completing; an alerted key ends the wait on any field and
//   accept() returns the current field with that key, its value not taken.
// - After select(k) input goes to field k; otherwise to the next field, or to the
//   previous one when the field completed last was completed with Esc. Input never
//   goes before field 1 nor past the last field.
// - complete_all() (the accept key): from the current field on, every field is passed
//   once without waiting (an entry or menu completes with its value and key Enter, a
//   pause or list with key 0), until input reaches the last field or goes back to a
//   field before the one it has reached (select of an earlier or the same field).
// - Enter in an entry refuses (beeps, the text stays) a figure its picture cannot show
//   or its variable cannot hold (five digits over a 16-bit number).
// - Opening a form sets the last key to 0: its first placeholders complete with 0.
// - An entry whose wait an alerted key ended, reached again next (the F9 step's
//   "continue at the same field"), goes on where the typing was, cursor included, as
//   long as its value is still what was typed; reached any other way, the first
//   character typed replaces the whole content.
// - A list bar completes with a typed character and with Backspace as well, for the
//   list's own type-to-find.
// - F1 in a waiting field shows the help topic of the form (after the lines of the
//   help lead, when the form has one); any key closes it, and input goes on where it
//   was.
// Positions are 1-based screen rows and columns.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/picture.h"
#include "runtime/runtime.h"
#include "runtime/var_ref.h"

namespace rs {

enum class FieldKind { Placeholder, Trigger, Entry, Menu, Pause, List };

struct EntryOptions {
    int attr = -1;       // attribute while not being edited; -1 keeps the cell's
    int edit_attr = -1;  // attribute while the cursor is in it; -1: same as attr
    bool one_key = false;    // completes on the first key (a typed character or Enter)
    bool upper = false;      // typed letters become capitals
    bool invisible = false;  // the value is never drawn: the cells keep their text, in attr
};

struct MenuItem {
    int row = 0, col = 0;
    std::string text;
};

class Form {
public:
    Form(Runtime& rt, Rect window, std::uint8_t attr, std::string_view help_topic = {});
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // ---- Declaration (in drawing order for the elements, input order for the fields).
    Form& area(const Rect& r, std::uint8_t attr);  // colour area
    Form& text(int row, int col, std::string text, int attr = -1);
    // A repeated line (see Screen::line); middle 0 leaves the middle cells alone.
    Form& line(int row, int col, std::uint8_t left, std::uint8_t middle, int count,
               std::uint8_t right, int repeat = 1, int attr = -1);
    Form& box(const Rect& r, bool double_line, int attr = -1);
    // A display field: the variable drawn with its picture on every draw().
    int show(int row, int col, Picture pic, VarRef var, int attr = -1);

    int placeholder(int row, int col, VarRef var = {});
    int trigger(int row, int col, VarRef var = {});
    int entry(int row, int col, Picture pic, VarRef var, EntryOptions opts = {});
    // A menu: the highlighted item's text goes into `var`; the highlight starts on the
    // item equal to the variable (else the first). bar_width 0 = the item's text.
    int menu(VarRef var, std::vector<MenuItem> items, std::uint8_t bar_attr, int bar_width = 0);
    int pause(int row, int col, std::string prompt = "", int attr = -1);
    // A list bar over `height` rows of `width` columns.
    int list(int row, int col, int height, int width, std::uint8_t bar_attr);

    // ---- Opening and drawing.
    // A transparent form does not blank its window on opening: cells that no element
    // draws keep what was on the screen before (the pick lists' windows).
    Form& transparent() {
        blank_on_open_ = false;
        return *this;
    }
    void open();   // saves the window's cells, blanks it in the form's colour, draws
    void close();  // restores what was beneath (also done by the destructor)
    bool is_open() const { return open_; }
    // Redraws every element and field from the variables (screen values of entries
    // are reset from their variables). The screen ends up as if every element had been
    // drawn again, but an element whose cells still hold what the last draw() left there
    // is skipped: only the display fields, the input fields, the elements over cells
    // that changed since, and those over cells redrawn before them in drawing order are
    // drawn.
    void draw();
    void draw_field(int n);
    // Redraws the elements only (texts, areas, display fields), not the input fields.
    void draw_elements();

    // ---- Help.
    const std::string& help_topic() const { return help_topic_; }
    // Lines shown above the topic's text in the help window (the worksheet's help for
    // the answer asked now).
    void help_lead(std::function<std::vector<std::string>()> lead) { help_lead_ = std::move(lead); }
    // Run when a waiting field is about to wait, with its number.
    void on_wait(std::function<void(int)> hook) { on_wait_ = std::move(hook); }
    std::uint8_t attr() const { return attr_; }
    const Rect& window() const { return window_; }

    // ---- Input.
    int accept();
    // The wait of a screen that honours the accept and reject keys: the accept key
    // takes every value and completes the rest of the screen; gives the field
    // completed, or 0 after the reject key. Alerts only those two keys and `more`.
    int accept_screen(std::initializer_list<int> more = {});
    int field() const { return current_; }  // the field completed last
    int last_key() const { return rt_.last_key(); }
    void select(int n);  // input continues at field n
    void select_current() { select(current_); }
    void complete_all();  // completion mode from the current field
    bool completing() const { return completing_; }
    void alert(int key) { alerted_.insert(key); }
    void reset_alerts() { alerted_.clear(); }
    // Takes a field's screen value (what was typed) into its variable.
    void take(int n);
    void take_all();
    int choice() const { return choice_; }  // item number chosen in the last menu

    // ---- Fields' geometry and list bars.
    int field_count() const { return static_cast<int>(fields_.size()); }
    FieldKind field_kind(int n) const;
    int field_row(int n) const;
    int field_col(int n) const;
    int field_height(int n) const;
    int list_row(int n) const;  // bar row of a list field, 1 = top
    void set_list_row(int n, int row);
    // Rows the bar may move over (the rows holding records); default the height.
    void set_list_count(int n, int count);

    Runtime& runtime() { return rt_; }

    // Each display field and entry declared, in order: its picture and its variable.
    void each_field(const std::function<void(const Picture&, const VarRef&)>& fn) const;

private:
    struct Element {
        enum Type { Area, Text, Line, Box, Show } type = Area;
        Rect rect;
        int attr = -1;
        std::string text;
        std::uint8_t left = 0, middle = 0, right = 0;
        int count = 0, repeat = 1;
        bool double_line = false;
        Picture pic;
        VarRef var;
        std::string drawn;  // display field: its variable's bytes when last drawn
    };
    struct Field {
        FieldKind kind = FieldKind::Placeholder;
        int row = 0, col = 0;
        Picture pic;
        VarRef var;
        EntryOptions opts;
        std::string screen;  // entry: the text on screen; menu: the item highlighted
                             // when an alerted key ended the wait (what take() stores)
        bool typed = false;  // screen differs from the variable
        std::vector<MenuItem> items;
        int bar_attr = 0x70, bar_width = 0;
        int height = 1, width = 0;
        int bar_row = 1, bar_count = -1;
        std::string prompt;
        // Where the typing was when an alerted key ended the entry's wait.
        std::string resume_text;
        int resume_cur = 0;
        bool resume_fresh = true;
        // Entry: its variable's bytes and screen value when last drawn by draw().
        std::string drawn_bytes, drawn_screen;
    };

    Field& at(int n);
    const Field& at(int n) const;
    void draw_element(const Element& e);
    // The cells an element may write: rows [row, row + height), columns [col, col + width).
    static Rect extent(const Element& e);
    // Whether draw() must draw field f again: false when the cells it draws still hold
    // what the last draw left there and its value is the same.
    struct CellBits;  // a set of cells of the grid
    static bool field_changed(const Field& f, const CellBits& changed);
    static void mark_field(const Field& f, CellBits& changed);
    void declared() { drawn_valid_ = false; }
    void reset_screen_value(Field& f);
    void draw_entry(const Field& f, bool editing, const std::string& text);
    int target_field();
    // Waits on a waiting field; returns true when it completed (false: Esc moved back).
    bool run_entry(int n, bool resume);
    bool run_menu(int n);
    bool run_pause(int n);
    bool run_list(int n);
    int read_key();  // waits for a key, serving F1

    Runtime& rt_;
    Rect window_;
    std::uint8_t attr_;
    std::string help_topic_;
    std::vector<Element> elements_;
    std::vector<Field> fields_;
    std::set<int> alerted_;
    bool open_ = false;
    bool blank_on_open_ = true;
    int current_ = 0;        // the field completed or waited on last
    int selected_ = 0;       // field chosen by select(), 0 = none
    bool went_back_ = false; // the last completion was with Esc
    bool completing_ = false;
    int completion_from_ = 0;
    int choice_ = 0;
    int resume_field_ = 0;   // the entry an alerted key left, 0 = none
    std::function<std::vector<std::string>()> help_lead_;
    std::function<void(int)> on_wait_;
    // The screen as the last draw() left it, while the form is open.
    std::array<Cell, kRows * kCols> drawn_{};
    bool drawn_valid_ = false;
};

}  // namespace rs
