// Reading and writing the catalogue's CSV sources (RFC 4180): records separated by
// CRLF or LF, fields by commas, a field in double quotes may hold commas, quotes
// (doubled) and line breaks. Each record remembers the physical line it starts on, so
// that faults can name file, line and column.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace rs::tools {

struct CsvRecord {
    int line = 0;  // physical line (from 1) on which the record starts
    std::vector<std::string> cells;
    std::vector<int> lines;  // per cell: the physical line it starts on
};

struct CsvError {
    int line = 0;
    int column = 0;  // 1-based field number
    std::string message;
};

struct CsvTable {
    std::vector<CsvRecord> records;  // the header row first, when there is one
    std::vector<CsvError> errors;
};

// One record as views: each cell is a view of the text, or of the reader's own copy for
// a quoted cell that held doubled quotes; valid until the reader reads the next record.
struct CsvView {
    int line = 0;
    std::vector<std::string_view> cells;
    std::vector<int> lines;  // per cell: the physical line it starts on
};

// Reads CSV text one record at a time, without copying it (the rules of parse_csv).
class CsvReader {
public:
    explicit CsvReader(std::string_view text);
    // A part of a text that starts at a record (no byte-order mark) on line `line`.
    CsvReader(std::string_view part, int line);
    // The next record; false at the end of the text, or at a quote never closed (the
    // fault is then in errors()). Records with a fault are skipped, their faults listed.
    bool next(CsvView& record);
    const std::vector<CsvError>& errors() const { return errors_; }
    // Bytes of the text read so far.
    std::size_t offset() const { return at_; }
    // The line the reader is on.
    int line() const { return line_; }

private:
    bool is_break(std::size_t i) const;
    std::size_t after_break(std::size_t i) const;
    std::string& spare(std::size_t k);

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    bool stopped_ = false;
    std::vector<CsvError> errors_;
    std::deque<std::string> unquoted_;  // per cell of the record: a quoted cell without its doubled quotes
};

// Parses CSV text. A UTF-8 byte-order mark at the start is skipped; empty lines are not
// records; a final line break is optional. Faults (a quote inside an unquoted field,
// text after a closing quote, a quote never closed) are listed in errors; the parse
// goes on with the next record after such a fault, except for an unclosed quote.
CsvTable parse_csv(std::string_view text);

// One field as CSV: quoted when it holds a comma, a quote, a line break, or starts or
// ends with a blank (or when always_quote).
std::string csv_field(std::string_view value, bool always_quote = false);

// One record as a line of CSV ending in LF. `quoted[i]` forces quotes on field i.
std::string csv_line(const std::vector<std::string>& cells, const std::vector<bool>& quoted = {});
// csv_field(value) added to the end of `out`, for a writer that streams many rows
// through one buffer.
void append_csv_field(std::string& out, std::string_view value);

}  // namespace rs::tools
