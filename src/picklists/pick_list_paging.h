// The pick list's paging: the first page, the page table refilled forward and backward
// from the key value and record position of its first or last row, the first and last
// pages of the range, and the record that type-to-find looks for. Part of the engine of
// picklists/pick_list.h, which includes it.
#pragma once

#include "picklists/pick_list.h"

namespace rs {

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
