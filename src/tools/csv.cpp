// CSV reading and writing for the catalogue sources.
#include "tools/csv.h"

namespace rs::tools {

namespace {

// Reads CSV text into records and writes cells back as CSV lines. parse_csv walks the text once,
// counting physical lines so that each error can name its line and column; is_break and
// after_break let both LF and CRLF end a record. A faulty record is reported and left out, and
// parsing goes on at the next line, except after a quote that is never closed. csv_line joins the
// cells once csv_field has quoted those that need it.
bool is_break(std::string_view text, std::size_t i) {
    return text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
}

// Position just after the line break at i (which is_break).
std::size_t after_break(std::string_view text, std::size_t i) { return text[i] == '\r' ? i + 2 : i + 1; }

}  // namespace

CsvTable parse_csv(std::string_view text) {
    CsvTable table;
    std::size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    int line = 1;
    const std::size_t n = text.size();

    while (i < n) {
        if (is_break(text, i)) {  // an empty line is no record
            i = after_break(text, i);
            ++line;
            continue;
        }
        CsvRecord rec;
        rec.line = line;
        bool bad = false;
        bool done = false;
        while (!done) {
            std::string cell;
            const int column = static_cast<int>(rec.cells.size()) + 1;
            // Keeps rec.lines in step with rec.cells: after a quoted cell that holds line breaks,
            // the next cell starts on a later line than the record does.
            rec.lines.push_back(line);
            if (i < n && text[i] == '"') {
                const int open_line = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    char c = text[i];
                    if (c == '"') {
                        // A doubled quote stands for one and does not close the cell, so "5""
                        // bore" reads as 5" bore.
                        if (i + 1 < n && text[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // Counting the LF alone makes a CRLF inside quotes one line, not two.
                    if (c == '\n') ++line;
                    cell += c;
                    ++i;
                }
                // The open quote has taken in the rest of the text, so there is nowhere to resume.
                // The records before it stay in the table.
                if (!closed) {
                    table.errors.push_back({open_line, column, "quoted field is never closed"});
                    return table;
                }
                if (i < n && text[i] != ',' && !is_break(text, i)) {
                    table.errors.push_back({line, column, "text after the closing quote"});
                    bad = true;
                }
            } else {
                while (i < n && text[i] != ',' && !is_break(text, i)) {
                    if (text[i] == '"' && !bad) {
                        table.errors.push_back({line, column, "quote inside an unquoted field"});
                        bad = true;
                    }
                    cell += text[i];
                    ++i;
                }
            }
            // Stopping at the break ends the record below, so a bad record brings one error and
            // the next line starts afresh.
            if (bad) {  // skip the rest of this physical line
                while (i < n && !is_break(text, i)) ++i;
            }
            rec.cells.push_back(std::move(cell));
            if (i >= n) {
                done = true;
            } else if (text[i] == ',') {
                // done stays false, so a comma at the very end still adds an empty cell: `a,`
                // gives two.
                ++i;
            } else {  // a line break ends the record
                i = after_break(text, i);
                ++line;
                done = true;
            }
        }
        if (!bad) table.records.push_back(std::move(rec));
    }
    return table;
}

std::string csv_field(std::string_view value, bool always_quote) {
    bool quote = always_quote;
    if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) quote = true;
    for (char c : value)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') quote = true;
    if (!quote) return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string csv_line(const std::vector<std::string>& cells, const std::vector<bool>& quoted) {
    std::string out;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k > 0) out += ',';
        // quoted may be shorter than cells; those beyond its end are quoted only when their
        // content needs it.
        out += csv_field(cells[k], k < quoted.size() && quoted[k]);
    }
    out += '\n';
    return out;
}

}  // namespace rs::tools
