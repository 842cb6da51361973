// The pick-list engine: a boxed window over the current screen that shows a keyed
// file's records in key order, one page at a time, and lets the user choose one. Every
// pick list (makers, models, usages, tyres, vehicles, topics, notes) is this engine run
// with its own settings; the page table never holds more than one page, and paging
// reads only the records that refill it, from the key value and record position of the
// first or last row shown.
//
// Type-to-find: letters typed on the list move the bar to the first record (in the
// list's order, within its filter and range) whose first shown column starts with
// them, paging as needed; a key that finds nothing rings the bell.
//
// Look-up protocol: ACTION 4 on entry opens the list on the record last read from the
// file (or, when none was read, on the key value in the buffer). Enter then leaves the
// chosen record in the buffer with ACTION 0; every other way out leaves ACTION at its
// entry value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/context.h"
#include "runtime/form.h"
#include "runtime/help_topics.h"
#include "storage/mem_table.h"
#include "runtime/type_to_find.h"

namespace rs {

// A shown column: screen column and width on the first list row, and its text.
template <class Rec>
struct PickColumn {
    int col = 0;
    int width = 0;
    std::function<std::string(const Rec&)> text;
};

// A text on the box's top line (the title, column headings).
struct PickTitle {
    int row = 0, col = 0;
    std::string text;
};

// The family's frame: a single-line box in white on red with its titles, the inside
// blank in blue on light grey, a shadow of half and full blocks right of and below the
// box, and (from the worksheet) an arrow line from the box to the line that asked.
struct PickFrame {
    Rect box;
    std::vector<PickTitle> titles;
    // Arrow line: a left arrow at (arrow_row, arrow_col), then single lines to
    // join_col. Above the box the line turns down at join_col and meets the top line;
    // on a row beside the box it meets the box's left side (join_col = box column).
    // arrow_row 0: no arrow line.
    int arrow_row = 0, arrow_col = 0, join_col = 0;
};

constexpr std::uint8_t kPickBoxAttr = 0x4F;     // box lines and titles: white on red
constexpr std::uint8_t kPickRowsAttr = 0x71;    // list rows: blue on light grey
constexpr std::uint8_t kPickShadowAttr = 0x70;  // shadow: black on light grey
constexpr std::uint8_t kPickBarAttr = 0x1F;     // the highlight bar: white on blue

// Declares the frame's elements (box inside, box, titles, shadow, arrow line) on a form.
void declare_pick_frame(Form& form, const PickFrame& frame);

template <class Rec>
struct PickSettings {
    Table<Rec>* table = nullptr;
    int key = 0;         // the key the list follows
    int page_rows = 0;   // PAGE_ROWS
    int bar_width = 0;   // BAR_WIDTH
    int top_row = 0;     // screen row of the first list row
    // Shown columns; the list area and the bar start one column left of the first.
    std::vector<PickColumn<Rec>> columns;
    // The hidden columns: copies the key fields from a record into another, so that
    // a row can be found again.
    std::function<void(const Rec& from, Rec& to)> copy_key;

    // The window: its place, its colour, whether cells no element draws keep what was
    // beneath (true for the family), and its elements (declare_pick_frame for the
    // family's red box).
    Rect window;
    std::uint8_t window_attr = kPickRowsAttr;
    bool transparent = true;
    std::function<void(Form&)> declare;
    std::string help_topic;  // shown by F1 while the list waits (runtime/help_topics.h)
    std::uint8_t rows_attr = kPickRowsAttr;  // colour of the blanked list area
    std::uint8_t bar_attr = kPickBarAttr;

    // Record filter: records for which it says false are skipped, and reading goes on.
    std::function<bool(const Rec&)> filter;
    // A range of the key the list keeps to: `set_range` puts the range's key value
    // into a cleared buffer (the first and last pages start from it); the first record
    // read outside `in_range` ends the fetch as if the file ended there.
    std::function<bool(const Rec&)> in_range;
    std::function<void(Rec&)> set_range;
    // Update procedure, run by Insert, Enter, Delete and the empty list (with ACTION
    // 1, 2 or 3); ACTION 0 on its return rebuilds the page. None: those keys only load
    // or clear the record buffer.
    std::function<void()> update;

    // Run right after the window opens (the tyre type menu).
    std::function<void(Form&)> on_open;
    // The first page is built when field 1 completes, not before the loop.
    bool first_page_at_field1 = false;
    // Run at every pass of the input loop, after ACTION is set back.
    std::function<void(Form&)> each_pass;
};

template <class Rec>
class PickList {
public:
    PickList(Context& ctx, PickSettings<Rec> settings)
        : ctx_(ctx), s_(std::move(settings)), file_(*s_.table), PAGE_ROWS(s_.page_rows), BAR_WIDTH(s_.bar_width) {}

    // Opens the list, runs its input loop until the user leaves it, closes it.
    void run();

    // What the list holds now (for tests watching it from a key probe).
    std::size_t page_entries() const { return PAGE_TABLE.count(); }
    int cur_row() const { return CUR_ROW; }

private:
    struct PageEntry {
        std::vector<std::string> columns;  // the shown values
        Rec key{};                         // the key fields
        std::uint32_t pos = 0;             // record position in the file
    };

    Rec& buffer() { return file_.buffer(); }
    void show_entry(const PageEntry& e, int row);
    void first_page();
    void empty_list(Form& form);
    // Acts on a key that completed the list; true when the list is to be left.
    bool list_key(int key);
    // Type-to-find: a character or Backspace typed on the list.
    void find_key(int key);
    // The position of the first record whose first column starts with `text`; 0 if none.
    std::uint32_t first_starting(const std::string& text);
    void leave();

    void DRAW_PAGE();
    void FETCH_AFTER();
    void FETCH_BEFORE();
    void take_entry();  // the record read into PAGE_TABLE's entry buffer
    void ANCHOR_AFTER();
    void ANCHOR_BEFORE();
    void PAGE_FIRST();
    void PAGE_LAST();
    void PAGE_FORWARD();
    void PAGE_BACK();
    void LOCATE_RECORD();

    Context& ctx_;
    PickSettings<Rec> s_;
    Table<Rec>& file_;

    MemTable<PageEntry> PAGE_TABLE;
    int CUR_ROW = 1;
    int LIST_TOP_ROW = 0;
    int LIST_LEFT_COL = 0;
    int PAGE_ROWS;
    int BAR_WIDTH;
    bool FOUND = false;
    std::uint32_t SELECT_POS = 0;
    std::int32_t SAVED_ACTION = 0;
    bool HAS_RECORDS = true;
    TypeToFind finder_;
};

// Runs a pick list with these settings.
template <class Rec>
void run_pick_list(Context& ctx, PickSettings<Rec> settings) {
    PickList<Rec> list(ctx, std::move(settings));
    list.run();
}

// ---- The engine ------------------------------------------------------------------

template <class Rec>
void PickList<Rec>::run() {
    SAVED_ACTION = ctx_.ACTION;
    const int list_col = s_.columns.empty() ? 1 : s_.columns.front().col - 1;
    Form form(ctx_.rt, s_.window, s_.window_attr, s_.help_topic);
    if (s_.transparent) form.transparent();
    if (s_.declare) s_.declare(form);
    form.placeholder(s_.top_row, list_col);
    form.placeholder(s_.top_row, list_col);
    const int list = form.list(s_.top_row, list_col, PAGE_ROWS, BAR_WIDTH, s_.bar_attr);
    form.open();
    ctx_.rt.screen.cursor_off();
    CUR_ROW = 1;
    LIST_TOP_ROW = form.field_row(list);
    LIST_LEFT_COL = form.field_col(list);
    HAS_RECORDS = true;
    file_.cache_hint(s_.key, 0.25);
    if (s_.on_open) s_.on_open(form);
    if (!s_.first_page_at_field1) first_page();

    for (;;) {
        ctx_.ACTION = static_cast<std::int16_t>(SAVED_ACTION);
        if (s_.each_pass) s_.each_pass(form);
        form.set_list_count(list, static_cast<int>(PAGE_TABLE.count()));
        form.set_list_row(list, CUR_ROW);
        form.reset_alerts();
        form.alert(key::Reject);
        form.alert(key::Accept);
        const int field = form.accept();
        const int k = form.last_key();
        if (field == list) CUR_ROW = form.list_row(list);
        if (k == key::Reject) {
            file_.release_cache(s_.key);
            return;
        }
        if (k == key::Accept && field != list) {
            form.take_all();
            form.complete_all();
            continue;
        }
        switch (field) {
            case 1:
                if (k == key::Esc || !HAS_RECORDS) {
                    leave();
                    return;
                }
                if (s_.first_page_at_field1) {
                    first_page();
                    HAS_RECORDS = true;
                }
                break;
            case 2:
                if (k == key::Esc)
                    form.select(1);
                else if (PAGE_TABLE.count() == 0)
                    empty_list(form);  // an empty list completes as soon as input reaches it
                else
                    form.select(list);
                break;
            default:
                if (PAGE_TABLE.count() == 0) {
                    empty_list(form);
                } else if (list_key(k)) {
                    leave();
                    return;
                }
                break;
        }
    }
}

// Opening step: in look-up mode the page is built around the record last read (or
// the first at or after the key value in the buffer); otherwise from the first record.
template <class Rec>
void PickList<Rec>::first_page() {
    if (ctx_.ACTION == 4) {
        // The record last read, unless the last read failed (the caller's read of an
        // answer not given yet): a failed read keeps the position of an older record.
        SELECT_POS = file_.error_code() == ferr::None ? file_.position() : 0;
        if (SELECT_POS == 0) {
            file_.set_at(s_.key);
            if (file_.next()) SELECT_POS = file_.position();
        }
        LOCATE_RECORD();
    } else {
        CUR_ROW = 1;
        PAGE_FIRST();
    }
}

template <class Rec>
void PickList<Rec>::empty_list(Form& form) {
    file_.clear();
    if (s_.set_range) s_.set_range(buffer());
    ctx_.ACTION = 1;
    file_.get_at(0);
    if (s_.update) s_.update();
    SELECT_POS = file_.position();
    PAGE_FIRST();
    if (PAGE_TABLE.count() == 0) {
        HAS_RECORDS = false;
        form.select(1);
    }
}

template <class Rec>
bool PickList<Rec>::list_key(int k) {
    switch (k) {
        case key::Enter:
        case key::Accept: {
            PAGE_TABLE.get(static_cast<std::size_t>(CUR_ROW));
            const bool read = file_.get_at(PAGE_TABLE.entry().pos);
            if (read && ctx_.ACTION == 4 && k == key::Enter) {
                ctx_.ACTION = 0;
                return true;
            }
            if (read) {
                ctx_.ACTION = 2;
                if (s_.update) {
                    s_.update();
                    if (ctx_.ACTION == 0) {
                        SELECT_POS = file_.position();
                        LOCATE_RECORD();
                    }
                }
            } else {
                // The record is gone: rebuild the page around the last record read.
                SELECT_POS = file_.position();
                if (SELECT_POS != 0) file_.get_at(SELECT_POS);
                LOCATE_RECORD();
            }
            break;
        }
        case key::Down:
            ANCHOR_AFTER();
            FETCH_AFTER();
            if (FOUND) {
                const auto n = static_cast<int>(PAGE_TABLE.count());
                if (n == PAGE_ROWS) ctx_.rt.screen.scroll({LIST_TOP_ROW, LIST_LEFT_COL, PAGE_ROWS, BAR_WIDTH}, 1);
                PAGE_TABLE.get(PAGE_TABLE.count());
                show_entry(PAGE_TABLE.entry(), LIST_TOP_ROW + n - 1);
            }
            break;
        case key::PgDn:
            ANCHOR_AFTER();
            PAGE_FORWARD();
            break;
        case key::CtrlPgDn:
            PAGE_LAST();
            CUR_ROW = static_cast<int>(PAGE_TABLE.count());
            break;
        case key::Up:
            ANCHOR_BEFORE();
            FETCH_BEFORE();
            if (FOUND) {
                ctx_.rt.screen.scroll({LIST_TOP_ROW, LIST_LEFT_COL, PAGE_ROWS, BAR_WIDTH}, -1);
                PAGE_TABLE.get(1);
                show_entry(PAGE_TABLE.entry(), LIST_TOP_ROW);
            }
            break;
        case key::PgUp:
            ANCHOR_BEFORE();
            PAGE_BACK();
            break;
        case key::CtrlPgUp:
            PAGE_FIRST();
            CUR_ROW = 1;
            break;
        case key::Ins:
            file_.clear();
            if (s_.set_range) s_.set_range(buffer());
            ctx_.ACTION = 1;
            file_.get_at(0);
            if (s_.update) {
                s_.update();
                if (ctx_.ACTION == 0) {
                    SELECT_POS = file_.position();
                    LOCATE_RECORD();
                }
            }
            break;
        case key::Backspace:
            find_key(k);
            break;
        case key::Del: {
            PAGE_TABLE.get(static_cast<std::size_t>(CUR_ROW));
            if (!file_.get_at(PAGE_TABLE.entry().pos)) break;
            ctx_.ACTION = 3;
            if (s_.update) {
                s_.update();
                if (ctx_.ACTION == 0) {
                    // Rebuilt from the first row, the bar staying where it was.
                    PAGE_TABLE.get(1);
                    s_.copy_key(PAGE_TABLE.entry().key, buffer());
                    file_.set_at(s_.key, PAGE_TABLE.entry().pos);
                    PAGE_TABLE.free();
                    PAGE_FORWARD();
                }
            }
            break;
        }
        default:
            if (key::is_char(k)) find_key(k);
            break;
    }
    return false;
}

template <class Rec>
void PickList<Rec>::find_key(int k) {
    const std::optional<std::string> wanted = finder_.wanted(k, ctx_.rt.time_of_day());
    if (!wanted) return;
    const std::uint32_t pos = first_starting(*wanted);
    if (pos == 0) {
        file_.clear();
        ctx_.rt.bell();
        return;
    }
    finder_.found(*wanted);
    for (std::size_t i = 1; i <= PAGE_TABLE.count(); ++i) {
        PAGE_TABLE.get(i);
        if (PAGE_TABLE.entry().pos == pos) {  // on the page: only the bar moves
            CUR_ROW = static_cast<int>(i);
            file_.clear();
            return;
        }
    }
    // The record read last is the one found: the page is built from it.
    SELECT_POS = pos;
    LOCATE_RECORD();
}

template <class Rec>
std::uint32_t PickList<Rec>::first_starting(const std::string& text) {
    if (s_.columns.empty()) return 0;
    file_.clear_low();
    if (s_.set_range) {
        s_.set_range(buffer());
        file_.set_at(s_.key, 0);
    } else {
        file_.set_start(s_.key);
    }
    while (!file_.at_end()) {
        if (!file_.next()) return 0;
        if (s_.in_range && !s_.in_range(buffer())) {
            if (s_.set_range) s_.set_range(buffer());
            return 0;
        }
        if (s_.filter && !s_.filter(buffer())) continue;
        if (TypeToFind::matches(s_.columns.front().text(buffer()), text)) return file_.position();
    }
    return 0;
}

template <class Rec>
void PickList<Rec>::leave() {
    PAGE_TABLE.free();
    file_.release_cache(s_.key);
}

template <class Rec>
void PickList<Rec>::show_entry(const PageEntry& e, int row) {
    Screen& scr = ctx_.rt.screen;
    scr.put_text(row, LIST_LEFT_COL, std::string(static_cast<std::size_t>(BAR_WIDTH), ' '));
    for (std::size_t i = 0; i < s_.columns.size() && i < e.columns.size(); ++i) {
        std::string t = e.columns[i];
        t.resize(static_cast<std::size_t>(s_.columns[i].width), ' ');
        scr.put_text(row, s_.columns[i].col, t);
    }
}

template <class Rec>
void PickList<Rec>::DRAW_PAGE() {
    int row = CUR_ROW;
    for (std::size_t i = 1; i <= PAGE_TABLE.count(); ++i) {
        PAGE_TABLE.get(i);
        show_entry(PAGE_TABLE.entry(), LIST_TOP_ROW + static_cast<int>(i) - 1);
        if (PAGE_TABLE.entry().pos == SELECT_POS) row = static_cast<int>(i);
    }
    CUR_ROW = row;
    SELECT_POS = 0;
    file_.clear();
}

template <class Rec>
void PickList<Rec>::take_entry() {
    PageEntry& e = PAGE_TABLE.entry();
    e.columns.clear();
    for (const auto& c : s_.columns) e.columns.push_back(c.text(buffer()));
    e.key = Rec{};
    s_.copy_key(buffer(), e.key);
    e.pos = file_.position();
}

template <class Rec>
void PickList<Rec>::FETCH_AFTER() {
    FOUND = false;
    while (!file_.at_end()) {
        if (!file_.next()) return;
        if (s_.in_range && !s_.in_range(buffer())) {
            if (s_.set_range) s_.set_range(buffer());
            return;
        }
        if (s_.filter && !s_.filter(buffer())) continue;
        FOUND = true;
        take_entry();
        PAGE_TABLE.add();
        // The page never holds more than PAGE_ROWS entries: the top one goes.
        const auto over = static_cast<std::ptrdiff_t>(PAGE_TABLE.count()) - PAGE_ROWS;
        if (over > 0 && PAGE_TABLE.get(static_cast<std::size_t>(over))) PAGE_TABLE.del();
        return;
    }
}

template <class Rec>
void PickList<Rec>::FETCH_BEFORE() {
    FOUND = false;
    while (!file_.at_start()) {
        if (!file_.previous()) return;
        if (s_.in_range && !s_.in_range(buffer())) {
            if (s_.set_range) s_.set_range(buffer());
            return;
        }
        if (s_.filter && !s_.filter(buffer())) continue;
        FOUND = true;
        take_entry();
        PAGE_TABLE.add_at(1);
        if (PAGE_TABLE.get(static_cast<std::size_t>(PAGE_ROWS) + 1)) PAGE_TABLE.del();
        return;
    }
}

template <class Rec>
void PickList<Rec>::ANCHOR_AFTER() {
    if (!PAGE_TABLE.get(PAGE_TABLE.count())) return;
    s_.copy_key(PAGE_TABLE.entry().key, buffer());
    file_.set_at(s_.key, PAGE_TABLE.entry().pos);
    file_.next();
}

template <class Rec>
void PickList<Rec>::ANCHOR_BEFORE() {
    if (!PAGE_TABLE.get(1)) return;
    s_.copy_key(PAGE_TABLE.entry().key, buffer());
    file_.set_at(s_.key, PAGE_TABLE.entry().pos);
    file_.previous();
}

template <class Rec>
void PickList<Rec>::PAGE_FIRST() {
    ctx_.rt.screen.blank({LIST_TOP_ROW, LIST_LEFT_COL, PAGE_ROWS, BAR_WIDTH}, s_.rows_attr);
    PAGE_TABLE.free();
    file_.clear_low();
    if (s_.set_range) {
        s_.set_range(buffer());
        file_.set_at(s_.key, 0);
    } else {
        file_.set_start(s_.key);
    }
    for (CUR_ROW = 1; CUR_ROW <= PAGE_ROWS; ++CUR_ROW) {
        FETCH_AFTER();
        if (!FOUND) break;
    }
    CUR_ROW = 1;
    DRAW_PAGE();
}

template <class Rec>
void PickList<Rec>::PAGE_LAST() {
    const int row = CUR_ROW;
    ctx_.rt.screen.blank({LIST_TOP_ROW, LIST_LEFT_COL, PAGE_ROWS, BAR_WIDTH}, s_.rows_attr);
    PAGE_TABLE.free();
    file_.clear_high();
    if (s_.set_range) {
        s_.set_range(buffer());
        file_.set_at(s_.key, UINT32_MAX);
    } else {
        file_.set_start(s_.key);
    }
    for (CUR_ROW = PAGE_ROWS; CUR_ROW >= 1; --CUR_ROW) {
        FETCH_BEFORE();
        if (!FOUND) break;
    }
    CUR_ROW = row;
    DRAW_PAGE();
}

template <class Rec>
void PickList<Rec>::PAGE_FORWARD() {
    const std::size_t had = PAGE_TABLE.count();
    for (int i = 0; i < PAGE_ROWS; ++i) {
        FETCH_AFTER();
        if (FOUND) continue;
        if (had == 0) {
            PAGE_LAST();
            return;
        }
        break;
    }
    DRAW_PAGE();
}

template <class Rec>
void PickList<Rec>::PAGE_BACK() {
    for (int i = 0; i < PAGE_ROWS; ++i) {
        FETCH_BEFORE();
        if (!FOUND) break;
    }
    DRAW_PAGE();
}

template <class Rec>
void PickList<Rec>::LOCATE_RECORD() {
    file_.set_at(s_.key, SELECT_POS);
    if (SELECT_POS == 0) {
        // The first record at or after the key value; the page starts with it.
        if (file_.next()) {
            SELECT_POS = file_.position();
            file_.skip(-1);
        }
    }
    PAGE_TABLE.free();
    PAGE_FORWARD();
}

}  // namespace rs
