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

}  // namespace rs

// The engine's two halves: its window and input, its paging.
#include "picklists/pick_list_paging.h"
#include "picklists/pick_list_window.h"
