// A text cell that a spreadsheet would read as a formula is written after an apostrophe.
#include "tools/spreadsheet_text.h"

namespace rs::tools {

std::string text_cell(std::string text, TextCells mode) {
    if (mode == TextCells::AsTyped || text.empty()) return text;
    switch (text.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            text.insert(text.begin(), '\'');
            break;
        default:
            break;
    }
    return text;
}

}  // namespace rs::tools
