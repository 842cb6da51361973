// Test helpers: read the screen as a user sees it (UTF-8 rows, attributes).
#pragma once

#include <string>

#include "runtime/cp437.h"
#include "runtime/screen.h"

namespace rs::testing {

// Row r as UTF-8 (80 characters).
inline std::string row(const Screen& s, int r) { return cp437::to_utf8(s.row_text(r)); }

// Columns [col, col + width) of row r as UTF-8.
inline std::string cells(const Screen& s, int r, int col, int width) {
    return cp437::to_utf8(s.row_text(r).substr(static_cast<std::size_t>(col - 1),
                                               static_cast<std::size_t>(width)));
}

inline int attr(const Screen& s, int r, int c) { return s.at(r, c).attr; }

}  // namespace rs::testing
