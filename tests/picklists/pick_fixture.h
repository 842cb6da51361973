// Test support for the pick lists: files of many records written in one go, and the
// list area read back as the user sees it (row texts, the highlighted row).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/context.h"
#include "data/record_io.h"
#include "support/screen_rows.h"
#include "support/temp_data.h"

namespace rs::testing {

// Replaces the file behind `table` with these records, in this order (record positions
// 1, 2, ...), and builds its keys.
template <class Rec>
void write_records(Context& ctx, Table<Rec>& table, const std::vector<Rec>& recs) {
    table.close();
    const std::string path = ctx.data_path(table.name() + ".DAT");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::vector<std::uint8_t> bytes(RecordTraits<Rec>::buffer_size);
    for (const Rec& r : recs) {
        pack(r, bytes.data());
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
    if (!table.open(ctx.data_dir)) {
        ASSERT_EQ(table.error_code(), ferr::RebuildKeys) << table.error_text();
        ASSERT_TRUE(table.rebuild_keys()) << table.error_text();
    }
}

// The texts of `rows` list rows from (top, col), `width` columns each, blanks clipped.
inline std::vector<std::string> shown(const Screen& s, int top, int col, int width, int rows) {
    std::vector<std::string> out;
    for (int r = top; r < top + rows; ++r) {
        std::string t = cells(s, r, col, width);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        out.push_back(t);
    }
    return out;
}

// The list row (from 1) painted in the bar colour at column `col`; 0 when none.
inline int bar_row(const Screen& s, int top, int col, int rows, int bar_attr = 0x1F) {
    for (int r = 0; r < rows; ++r)
        if (s.at(top + r, col).attr == bar_attr) return r + 1;
    return 0;
}

// Fills the screen with a pattern, so that cells a window leaves alone can be told.
inline void fill_background(Screen& s) {
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) s.at(r, c) = Cell{'.', 0x70};
}

}  // namespace rs::testing

namespace rs::testing {

// Every cell of the screen (character and colour), to tell whether anything changed.
inline std::string snapshot(const Screen& s) {
    std::string out;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            out.push_back(static_cast<char>(s.at(r, c).ch));
            out.push_back(static_cast<char>(s.at(r, c).attr));
        }
    return out;
}

}  // namespace rs::testing
