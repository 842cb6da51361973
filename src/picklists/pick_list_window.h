// The pick list's window: opening it over the screen, its input loop (the moving keys,
// Enter, Esc and the accept and reject keys, type-to-find), drawing the page and
// leaving. Part of the engine of picklists/pick_list.h, which includes it.
#pragma once

#include "picklists/pick_list.h"

namespace rs {

// Opens a window over the screen and loops on the field and key the form reports. Two placeholder
// fields stand before the list: the first builds or closes it, the second passes input on to it or
// handles an empty page. Keys that complete the list go to list_key, which pages, edits or
// chooses, and ends the loop by returning true. PAGE_TABLE, CUR_ROW and SELECT_POS carry the state
// between steps: a SELECT_POS set before a redraw puts the bar on that record if it is on the
// page, and DRAW_PAGE then resets it.
template <class Rec>
void PickList<Rec>::run() {
    SAVED_ACTION = ctx_.ACTION;
    const int list_col = s_.columns.empty() ? 1 : s_.columns.front().col - 1;
    Form form(ctx_.rt, s_.window, s_.window_attr, s_.help_topic);
    if (s_.transparent) form.transparent();
    if (s_.declare) s_.declare(form);
    // These two placeholders are the fields 1 and 2 of the switch below, so a field declared
    // before them would shift the case numbers.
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
        // list_key and empty_list overwrite ACTION with 1, 2 or 3 for the update procedure.
        // Without this reset a look-up list would lose its 4, and Enter would no longer choose.
        ctx_.ACTION = static_cast<std::int16_t>(SAVED_ACTION);
        if (s_.each_pass) s_.each_pass(form);
        form.set_list_count(list, static_cast<int>(PAGE_TABLE.count()));
        form.set_list_row(list, CUR_ROW);
        form.reset_alerts();
        form.alert(key::Reject);
        form.alert(key::Accept);
        const int field = form.accept();
        const int k = form.last_key();
        // The form moves the bar within the page itself, so its row is read back before a key acts
        // on CUR_ROW.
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
                    // HAS_RECORDS is false when empty_list found nothing to show even after the
                    // update; it selects field 1 so that this test closes the list.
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
void PickList<Rec>::empty_list(Form& form) {
    file_.clear();
    if (s_.set_range) s_.set_range(buffer());
    ctx_.ACTION = 1;
    file_.get_at(0);
    if (s_.update) s_.update();
    // PAGE_FIRST starts with the bar on row 1, but DRAW_PAGE moves it to this position if the
    // record is on the first page.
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
            // The buffer may be blank or hold another row's record by now, so the chosen one is
            // read again by the position kept in its row.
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
                // Reading the record again puts its key value into the buffer, which LOCATE_RECORD
                // uses together with the position.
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
                // With 10 rows from screen row 5, an 11th entry pushes out the top one, the count
                // stays 10, the area scrolls and the new entry is drawn on row 14.
                if (n == PAGE_ROWS) ctx_.rt.screen.scroll({LIST_TOP_ROW, LIST_LEFT_COL, PAGE_ROWS, BAR_WIDTH}, 1);
                PAGE_TABLE.get(PAGE_TABLE.count());
                show_entry(PAGE_TABLE.entry(), LIST_TOP_ROW + n - 1);
            }
            break;
        case key::PgDn:
            ANCHOR_AFTER();
            // Each fetched record pushes out the top row, so with 10 rows and only 3 records left,
            // 7 old rows stay above the 3 new ones.
            PAGE_FORWARD();
            break;
        case key::CtrlPgDn:
            PAGE_LAST();
            // PAGE_LAST puts CUR_ROW back to its old value, so the bar is sent to the last entry
            // afterwards.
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
                    // The first row's key and position must set the reading place before the table
                    // is freed. SELECT_POS is 0 here, so DRAW_PAGE leaves the bar's row alone.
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
    // The search moves the file's reading place; the arrow and page keys set it again from the
    // page table.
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
    // If only 4 records remain from the found one on a 10-row list, PAGE_FORWARD falls back to
    // PAGE_LAST and the bar lands on row 7.
    LOCATE_RECORD();
}

// Leaves the record buffer untouched, so a record chosen with Enter is still there for the caller.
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
        // Cuts or pads to the column width: at width 5, "Chevrolet" shows as "Chevr".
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
    // The position counts for one redraw only; left set, it could pull the bar back to that record
    // on a later page.
    SELECT_POS = 0;
    file_.clear();
}

}  // namespace rs
