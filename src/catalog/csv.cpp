// CSV reading and writing for the catalogue sources.
#include "catalog/csv.h"

#include <algorithm>
#include <cstring>

namespace rs::tools {

namespace {

// The bytes that end a plain cell or need a look: comma, line feed, carriage return
// (a line break only before a line feed) and the quote (a fault there).
struct StopBytes {
    // Indexed by a byte's unsigned value, so that next() passes over ordinary bytes with one
    // lookup each.
    bool stop[256] = {};
    constexpr StopBytes() { stop[','] = stop['\n'] = stop['\r'] = stop['"'] = true; }
};
constexpr StopBytes kStop;

}  // namespace

CsvReader::CsvReader(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
}

bool CsvReader::is_break(std::size_t i) const {
    // A carriage return with no line feed after it is plain data: "a\rb" is one cell.
    return text_[i] == '\n' || (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n');
}

// Position just after the line break at i (which is_break).
std::size_t CsvReader::after_break(std::size_t i) const { return text_[i] == '\r' ? i + 2 : i + 1; }

// Here at_ stays 0 whatever the bytes are, so a byte-order mark would end up in the first cell.
CsvReader::CsvReader(std::string_view part, int line) : text_(part), line_(line) {}

// Hands out the k-th scratch string, emptied. The deque matters: growing it at the end leaves the
// earlier strings where they are, while a vector could move them and break views already placed in
// the record's cells.
std::string& CsvReader::spare(std::size_t k) {
    while (unquoted_.size() <= k) unquoted_.emplace_back();
    unquoted_[k].clear();
    return unquoted_[k];
}

// The outer loop goes round again only after an empty line or a faulty record; the inner loop
// reads one cell each time round. Each record takes the scratch strings from the first again,
// which is what ends the life of the previous record's views.
bool CsvReader::next(CsvView& rec) {
    const char* const t = text_.data();
    const std::size_t n = text_.size();
    while (!stopped_ && at_ < n) {
        if (is_break(at_)) {  // an empty line is no record
            at_ = after_break(at_);
            ++line_;
            continue;
        }
        rec.line = line_;
        rec.cells.clear();
        rec.lines.clear();
        std::size_t spares = 0;
        bool bad = false;
        bool done = false;
        while (!done) {
            const int column = static_cast<int>(rec.cells.size()) + 1;
            rec.lines.push_back(line_);
            std::string_view cell;
            if (at_ < n && t[at_] == '"') {
                const int open_line = line_;
                const std::size_t start = ++at_;
                std::string* copy = nullptr;  // only when the cell holds doubled quotes
                bool closed = false;
                while (at_ < n) {
                    const void* q = std::memchr(t + at_, '"', n - at_);
                    const std::size_t quote = q ? static_cast<std::size_t>(static_cast<const char*>(q) - t) : n;
                    // A CRLF inside the quotes counts once, by its line feed.
                    line_ += static_cast<int>(std::count(t + at_, t + quote, '\n'));
                    if (quote == n) {
                        at_ = n;
                        break;
                    }
                    // The first doubled quote starts the copy with the text read so far, and later
                    // stretches are appended. For "a""b" the copy holds a, then a", and at the
                    // closing quote a"b. A cell without doubled quotes stays a view of the text.
                    if (copy == nullptr && quote + 1 < n && t[quote + 1] == '"') {
                        copy = &spare(spares++);
                        copy->assign(t + start, quote - start);
                    } else if (copy != nullptr) {
                        copy->append(t + at_, quote - at_);
                    }
                    if (quote + 1 < n && t[quote + 1] == '"') {
                        copy->push_back('"');
                        at_ = quote + 2;
                        continue;
                    }
                    cell = copy != nullptr ? std::string_view(*copy) : std::string_view(t + start, quote - start);
                    at_ = quote + 1;
                    closed = true;
                    break;
                }
                // The search for a closing quote has used up the rest of the text, so there is no
                // later record to resume at.
                if (!closed) {
                    errors_.push_back({open_line, column, "quoted field is never closed"});
                    stopped_ = true;
                    return false;
                }
                if (at_ < n && t[at_] != ',' && !is_break(at_)) {
                    errors_.push_back({line_, column, "text after the closing quote"});
                    bad = true;
                }
            } else {
                const std::size_t start = at_;
                while (at_ < n) {
                    const char c = t[at_];
                    if (!kStop.stop[static_cast<unsigned char>(c)]) {
                        ++at_;
                        continue;
                    }
                    if (c == ',' || c == '\n' || (c == '\r' && at_ + 1 < n && t[at_ + 1] == '\n')) break;
                    // Only the first stray quote of a cell is reported; it is then stepped over
                    // like a lone carriage return.
                    if (c == '"' && !bad) {
                        errors_.push_back({line_, column, "quote inside an unquoted field"});
                        bad = true;
                    }
                    ++at_;
                }
                cell = std::string_view(t + start, at_ - start);
            }
            // This leaves at_ on a line break or at the end, so the record ends here and a faulty
            // record lists a single fault.
            if (bad) {  // skip the rest of this physical line
                while (at_ < n && !is_break(at_)) ++at_;
            }
            rec.cells.push_back(cell);
            if (at_ >= n) {
                done = true;
            } else if (t[at_] == ',') {
                // When the text ends in "a," done is still false here, and the next round adds an
                // empty second cell.
                ++at_;
            } else {  // a line break ends the record
                at_ = after_break(at_);
                ++line_;
                done = true;
            }
        }
        if (!bad) return true;
    }
    return false;
}

CsvTable parse_csv(std::string_view text) {
    CsvTable table;
    CsvReader reader(text);
    CsvView view;
    while (reader.next(view)) {
        CsvRecord rec;
        rec.line = view.line;
        rec.lines = view.lines;
        // The views may point into the reader's scratch strings, which the next call reuses, so
        // the cells are copied.
        rec.cells.assign(view.cells.begin(), view.cells.end());
        table.records.push_back(std::move(rec));
    }
    table.errors = reader.errors();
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

void append_csv_field(std::string& out, std::string_view value) {
    bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
    // The same rule as csv_field without always_quote, written straight into `out` with no string
    // in between; a change to one belongs in both.
    for (std::size_t i = 0; !quote && i < value.size(); ++i) {
        const char c = value[i];
        quote = c == ',' || c == '"' || c == '\n' || c == '\r';
    }
    if (!quote) {
        out += value;
        return;
    }
    out += '"';
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string csv_line(const std::vector<std::string>& cells, const std::vector<bool>& quoted) {
    std::string out;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k > 0) out += ',';
        // `quoted` may be shorter than `cells`: fields past its end get quotes only when their
        // text needs them.
        out += csv_field(cells[k], k < quoted.size() && quoted[k]);
    }
    out += '\n';
    return out;
}

}  // namespace rs::tools
