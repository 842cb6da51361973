// Text cells of the owner's CSV readers (`history`, `mailing`) as a spreadsheet must
// take them: a customer's typing must never become a formula.
#pragma once

#include <string>

namespace rs::tools {

// How the readers write a text cell.
enum class TextCells {
    Spreadsheet,  // a text that begins with =, +, -, @, a tab or a carriage return
                  // gets a leading apostrophe, so that a spreadsheet shows it as text
    AsTyped,      // every text as it stands (for loading into a database)
};

// The cell of a text (already in UTF-8, without its trailing blanks).
std::string text_cell(std::string text, TextCells mode);

}  // namespace rs::tools
