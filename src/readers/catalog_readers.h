// Readers for the files the program writes, for the catalogue's owner: the selection
// history and the mailing list as CSV on standard output (`history DATA`, `mailing
// DATA`). A header row of the field names, then one row per record in the order the
// records lie in the file; texts in UTF-8, numbers as plain decimals. A partial record
// at the end of the file (left by a write that was cut short) is reported on `err` and
// not listed. A text a spreadsheet would run as a formula gets a leading apostrophe
// unless `text` is TextCells::AsTyped (spreadsheet_text.h).
#pragma once

#include <ostream>
#include <string>

#include "readers/spreadsheet_text.h"

namespace rs::tools {

// What a listing returns when every row is listed but some records fail their check
// values (NAME.CHK), or the check file does not fit the records: each is said on `err`,
// and the command's exit status is 1, the listing kept all the same.
constexpr int LISTED_WITH_FAULTS = 3;

// HISTORY.DAT of DATA. Dates (RUN_DATE) as YYYY-MM-DD and times (RUN_TIME) as HH:MM,
// both empty when nothing had been printed; codes as numbers. A DATA without a
// HISTORY.DAT gives the header row alone. Exit status 0, 1 when the file cannot be
// read, 2 when DATA is not a directory, LISTED_WITH_FAULTS as above.
int history_csv(const std::string& data, std::ostream& out, std::ostream& err,
                TextCells text = TextCells::Spreadsheet);

// MAILLIST.DAT of DATA, the same way; a ZIP as five digits with its leading zeros
// (02134), an empty cell when it is 0 (none given).
int mailing_csv(const std::string& data, std::ostream& out, std::ostream& err,
                TextCells text = TextCells::Spreadsheet);

}  // namespace rs::tools
