// A text cell that a spreadsheet would read as a formula is written after an apostrophe.
#include "readers/spreadsheet_text.h"

namespace rs::tools {

bool read_as_formula(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return true;
        default:
            return false;
    }
}

std::string text_cell(std::string text, TextCells mode) {
    if (mode == TextCells::Spreadsheet && read_as_formula(text)) text.insert(text.begin(), '\'');
    return text;
}

}  // namespace rs::tools
