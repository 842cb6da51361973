// Text cells of the owner's CSV readers (`history`, `mailing`) as a spreadsheet must
// take them: a customer's typing must never become a formula.
#pragma once

#include <string>
#include <string_view>

namespace rs::tools {

// How the readers write a text cell.
enum class TextCells {
    Spreadsheet,  // a text that begins with =, +, -, @, a tab or a carriage return
                  // gets a leading apostrophe, so that a spreadsheet shows it as text
    AsTyped,      // every text as it stands (for loading into a database)
};

// The cell of a text (already in UTF-8, without its trailing blanks).
std::string text_cell(std::string text, TextCells mode);
// Whether a spreadsheet would take the text for a formula (its first character is = + -
// @, a tab or a carriage return).
bool read_as_formula(std::string_view text);

}  // namespace rs::tools
